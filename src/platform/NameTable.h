// A fixed table of enum values and their names, both ways: one table per enum instead of a switch and a loop
// written again for each.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace vm {

template <class Enum, std::size_t N>
struct NameTable {
    std::array<std::pair<Enum, const char*>, N> entries;

    constexpr const char* nameOf(Enum value, const char* unknown) const {
        for (const auto& [v, name] : entries)
            if (v == value) return name;
        return unknown;
    }
    constexpr std::optional<Enum> valueOf(std::string_view name) const {
        for (const auto& [v, n] : entries)
            if (name == n) return v;
        return std::nullopt;
    }
};

}  // namespace vm
