// What the fuzz targets share: reading an input piece by piece, one started program per process, and failing
// loudly when a checked property does not hold (libFuzzer then keeps the input as a crash).
#pragma once

#include "support/TestApp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vm::fuzz {

// Takes bytes from the front of the input; past its end every read gives zeros or nothing.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() << 8 | byte()); }
    Bytes bytes(std::size_t n) {
        n = std::min(n, left());
        Bytes b(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return b;
    }
    std::string text(std::size_t n) {
        const Bytes b = bytes(n);
        return std::string(b.begin(), b.end());
    }
    Bytes rest() { return bytes(left()); }
    std::size_t left() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Text with control and non-ASCII bytes as \xNN, for failure messages.
inline std::string escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::abort();
}
inline void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

// A folder of this process on a memory file system where there is one, so that file writes cost no disk.
inline std::string scratchFolder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                          : std::filesystem::temp_directory_path();
    const auto dir = base / ("velmaren-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The whole program on the fake platform, started once per process; each target resets what an input changes.
// It lives until the process ends (libFuzzer exits without running destructors of leaked objects, which is
// what we want: the program is reachable, not leaked).
inline test::TestApp& program() {
    static test::TestApp* app = [] {
        static const std::string folder = scratchFolder();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        auto* t = new test::TestApp(folder);
        t->app.start();
        return t;
    }();
    return *app;
}

}  // namespace vm::fuzz
