// Inputs the fuzz targets found faults with, each cut to its smallest form, so that the faults stay mended.
#include "settings/ProfileFile.h"
#include "control/SettingsControls.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

struct LoneCrCase {
    const char* what;
    std::string file;
    const char* section;
    const char* key;
    std::string saved;
};

// A lone CR at the very end of a file is that line's break: a save replaces it by the file's line break
// instead of keeping it inside the line, where it became part of the last value.
TEST(FuzzFindings, ALoneCrEndingTheFileIsTheLastLinesBreak) {
    const LoneCrCase cases[] = {
        {"header last, new section after it (the fuzzer's smallest input)", "\r\n[\r", "IP Address", "Date",
         "\r\n[\r\n\r\n[IP Address]\r\nDate=\r\n"},
        {"unrelated key last, new key in its section", "[Project]\r\nportCom=50123\r", "Project", "Name",
         "[Project]\r\nportCom=50123\r\nName=\r\n"},
        {"the written key last, nothing after it", "[Project]\r\nName=old\r", "Project", "Name",
         "[Project]\r\nName=\r"},
        // The text itself ends in a CR before the final one: with a bare LF the two would read as one break.
        {"a CR before the final CR (the fuzzer's input after the first mend)", "\r\r", "IP Address", "Date",
         "\r\r\n\n[IP Address]\nDate=\n"},
        {"an unrelated value ending in CR", "[Project]\nportCom=1\r\r", "Project", "Name",
         "[Project]\nportCom=1\r\r\nName=\n"},
    };
    for (const LoneCrCase& c : cases) {
        ProfileFile f(c.file);
        f.writeString(c.section, c.key, "");
        EXPECT_EQ(f.content(), c.saved) << c.what;
    }
}

// The same through the whole program: a port read from such a line survives a save.
TEST(FuzzFindings, APortOnALastLineEndingInCrSurvivesASave) {
    test::TempFolder dir;
    test::TestApp t(dir.path());
    t.app.start();
    dir.write("s.ini", "[Project]\r\nportCom=50123\r");
    t.app.settings.read(dir.file("s.ini"));
    ASSERT_EQ(t.app.link.commandPort, 50123);
    ASSERT_TRUE(t.app.settings.write(dir.file("s.ini")));
    t.app.settings.read(dir.file("s.ini"));
    EXPECT_EQ(t.app.link.commandPort, 50123);
    EXPECT_EQ(dir.read("s.ini").rfind("[Project]\r\nportCom=50123\r\n", 0), 0u);
}

}  // namespace
}  // namespace vm
