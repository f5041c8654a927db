// What a program's command line asks for: its options as a value, or the exit status to end with at once
// (0 after --help or --version, 2 after a usage error, which has been printed).
#pragma once

#include <variant>

namespace vm::programs {

template <typename Options>
using OptionsOrExit = std::variant<Options, int>;

}  // namespace vm::programs
