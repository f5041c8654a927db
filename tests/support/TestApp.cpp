/*
 * Creates, fills, reads and removes the per-test temporary folder; each TempFolder owns one
 * directory under the system's temporary folder for its lifetime.
 */
#include "support/TestApp.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace vm::test {

TempFolder::TempFolder() {
    // Each name joins a random number with this process-wide counter, so two folders made in one
    // process differ even if random_device repeats a value.
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path() /
                ("velmaren-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(base);
    path_ = base.string();
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Owner permissions go back on before remove_all, so a folder a test made read-only is still
    // removed; ec takes every error, as a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relative, const std::string& content) const {
    const auto p = std::filesystem::path(path_) / relative;
    // Parents are created first, so a relative path such as "Settings/TQ3460a.ini" works in a
    // fresh folder.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string TempFolder::read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vm::test
