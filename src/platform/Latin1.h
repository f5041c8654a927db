// The settings file holds one byte per character (Latin-1); the window model holds UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vm {

std::string latin1ToUtf8(std::string_view bytes);
// Characters beyond Latin-1 become '?'. A byte that is not part of valid UTF-8 is kept as that
// byte, so a text read from a file is written back unchanged.
std::string utf8ToLatin1(std::string_view text);

}  // namespace vm
