// Replacing a file's whole content in one step, so that readers and crashes never see half a file.
#pragma once

#include <string>
#include <string_view>

namespace vm {

// Writes the bytes into a new file in the same folder, flushes it to the disk and renames it over
// path. On failure the old file (if any) is untouched, the new file is removed, and the reason is
// put into *error. An existing file without write permission is not replaced; a symbolic link is
// followed, so the file it points to is the one replaced.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace vm
