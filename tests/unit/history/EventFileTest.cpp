// The event log file on a disk that fills up and frees again: every line in it is a whole event.
#include "history/EventFile.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vm::history {
namespace {

// A line of the log: an object of quoted keys and values, nothing cut off.
bool wholeEvent(const std::string& line) {
    return line.size() > 2 && line.front() == '{' && line.back() == '}' && line.find('{', 1) == std::string::npos;
}

std::string event(int i) {
    return "{\"kind\":\"lock_lost\",\"n\":" + std::to_string(i) + ",\"text\":\"" + std::string(150, 'x') + "\"}";
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::stringstream s(content);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    if (!content.empty() && content.back() != '\n' && !out.empty()) out.back() += "<unfinished>";
    return out;
}

// Appends events while a filler takes the disk's space, frees it and appends more; writes which were taken.
// Runs inside a mount namespace of its own on a small tmpfs (see the test below).
TEST(EventFileOnASmallDisk, Child) {
    const char* dir = std::getenv("VELMAREN_SMALL_DISK");
    if (!dir) GTEST_SKIP() << "run by EventFileOnASmallDisk.EveryLineIsAWholeEvent";
    const std::string log = std::string(dir) + "/events.jsonl", filler = std::string(dir) + "/filler";
    EventFile file;
    std::string error;
    ASSERT_TRUE(file.open(log, &error)) << error;
    std::string taken;
    {
        std::ofstream fill(filler, std::ios::binary);
        fill << std::string(15 * 4096, 'f');  // leaves one page of the 16 for the log
    }
    for (int i = 0; i < 30; ++i) taken += file.appendLine(event(i)) ? "1" : "0";
    std::filesystem::remove(filler);
    for (int i = 30; i < 40; ++i) taken += file.appendLine(event(i)) ? "1" : "0";
    std::ofstream(std::string(dir) + "/taken") << taken;
}

TEST(EventFileOnASmallDisk, EveryLineIsAWholeEvent) {
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace here";
    test::TempFolder disk, out;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The small disk exists only in the child's namespace: what it holds is copied out before the child ends.
    const std::string command = "unshare -m sh -c 'mount -t tmpfs -o size=64k none " + disk.path() +
                                " && VELMAREN_SMALL_DISK=" + disk.path() + " " + self +
                                " --gtest_filter=EventFileOnASmallDisk.Child >/dev/null && cp " + disk.path() +
                                "/events.jsonl " + disk.path() + "/taken " + out.path() + "/'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string taken = out.read("taken");
    ASSERT_EQ(taken.size(), 40u);
    EXPECT_NE(taken.find('0'), std::string::npos) << "the disk never filled up";
    EXPECT_EQ(taken.substr(30), std::string(10, '1')) << "appending did not recover once space was free";
    std::vector<std::string> want;
    for (int i = 0; i < 40; ++i)
        if (taken[static_cast<std::size_t>(i)] == '1') want.push_back(event(i));
    const std::vector<std::string> got = lines(out.file("events.jsonl"));
    for (const std::string& line : got) EXPECT_TRUE(wholeEvent(line)) << line;
    EXPECT_EQ(got, want);
}

TEST(EventFile, ALineLeftUnfinishedByAnEarlierRunIsTakenAway) {
    test::TempFolder dir;
    dir.write("e.jsonl", event(1) + "\n" + event(2).substr(0, 40));
    EventFile file;
    std::string error;
    ASSERT_TRUE(file.open(dir.file("e.jsonl"), &error)) << error;
    ASSERT_TRUE(file.appendLine(event(3)));
    EXPECT_EQ(lines(dir.file("e.jsonl")), (std::vector<std::string>{event(1), event(3)}));
}

}  // namespace
}  // namespace vm::history
