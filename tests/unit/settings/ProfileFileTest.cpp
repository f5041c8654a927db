/*
 * Tests ProfileFile, the in-memory editor of sectioned key=value text, and the free functions that
 * read and write such files on disk. Most cases run one writeString on a string through written
 * and compare the whole text, which pins down the lines that stay byte for byte, where new keys
 * and sections go and which line break they get. Later cases cover reads (case, first match,
 * length cut, integer parsing) and the Latin-1 helpers. The disk cases check that one save equals
 * many single writes, that failed and refused writes leave the old file, that leftover temporaries
 * are removed, and that permissions and symbolic links are kept.
 */
#include "platform/Latin1.h"
#include "settings/ProfileFile.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace vm {
namespace {

using test::TempFolder;

// Applies one write to the text in memory and returns the result, so no file is touched.
std::string written(std::string_view before, std::string_view section, std::string_view key, std::string_view value) {
    ProfileFile f(before);
    f.writeString(section, key, value);
    return f.content();
}

TEST(ProfileFile, WritesInPlaceOrAppendsKeepingEveryOtherLine) {
    const std::string file =
        "; hand-written notes\n"
        "[Project]\n"
        "Date=old\n"
        "  ; comment inside\n"
        "Help = 1\n"
        "\n"
        "[Other]\n"
        "weird line without equals\n"
        "Key=Value with = sign\n";
    // Each case writes into the same starting text, and expected is the whole text after that one
    // write.
    const struct {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        {"Project", "Date", "new", "; hand-written notes\n[Project]\nDate=new\n  ; comment inside\nHelp = 1\n\n[Other]\n"
                                   "weird line without equals\nKey=Value with = sign\n"},
        // Everything before "=" stays as the user wrote it.
        {"PROJECT", "help", "0", "; hand-written notes\n[Project]\nDate=old\n  ; comment inside\nHelp =0\n\n[Other]\n"
                                 "weird line without equals\nKey=Value with = sign\n"},
        // A new key goes after the section's last line, before the blank line that separates it.
        {"project", "Name", "X", "; hand-written notes\n[Project]\nDate=old\n  ; comment inside\nHelp = 1\nName=X\n\n"
                                 "[Other]\nweird line without equals\nKey=Value with = sign\n"},
        {"Other", "key", "v", "; hand-written notes\n[Project]\nDate=old\n  ; comment inside\nHelp = 1\n\n[Other]\n"
                              "weird line without equals\nKey=v\n"},
        {"New", "K", "1", file + "\n[New]\nK=1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(file, c.section, c.key, c.value), c.expected) << c.section << "/" << c.key;
}

TEST(ProfileFile, KeepsLineBreaksAndMendsAMissingLastOne) {
    EXPECT_EQ(written("[A]\r\nx=1\r\n", "A", "y", "2"), "[A]\r\nx=1\r\ny=2\r\n");
    EXPECT_EQ(written("[A]\r\nx=1\r\n", "A", "x", "9"), "[A]\r\nx=9\r\n");
    // Without a final break, an appended key first gets a break before it and then the text's own
    // LF after it, while a key replaced in place leaves the end without a break, as it was.
    EXPECT_EQ(written("[A]\nx=1", "A", "y", "2"), "[A]\nx=1\ny=2\n");
    EXPECT_EQ(written("[A]\nx=1", "A", "x", "2"), "[A]\nx=2");
    // A header alone or an empty text has no break to copy, so the new lines end in LF.
    EXPECT_EQ(written("[A]", "A", "x", "2"), "[A]\nx=2\n");
    EXPECT_EQ(written("", "A", "x", "2"), "[A]\nx=2\n");
    // Three bytes before the first header are kept, and the header still matches the lower-case
    // section name.
    EXPECT_EQ(written("\xEF\xBB\xBF[A]\nx=1\n", "a", "x", "2"), "\xEF\xBB\xBF[A]\nx=2\n");
    // A lone CR ends the last line: it is neither doubled nor read into the value.
    EXPECT_EQ(written("[A]\r\nportCom=1234\r", "A", "y", "2"), "[A]\r\nportCom=1234\r\ny=2\r\n");
    // With only LF breaks before it, the lone CR at the end becomes an LF, and a blank line then
    // separates the new section.
    EXPECT_EQ(written("[A]\nportCom=1234\r", "B", "y", "2"), "[A]\nportCom=1234\n\n[B]\ny=2\n");
    // Reading the saved text back gives 1234 and not the default, so the CR was not taken into the
    // value.
    ProfileFile saved(written("[A]\r\nportCom=1234\r", "A", "y", "2"));
    EXPECT_EQ(saved.readInteger("A", "portCom", 56922), 1234);
}

TEST(ProfileFile, LineBreaksInAValueCannotAddLines) {
    // Each CR and LF in the value becomes a space, so CRLF gives two; the value stays on its line
    // and the text after it cannot start a section.
    const std::string out = written("[A]\nx=1\n", "A", "x", "evil\n[Project]\r\nDate=1");
    EXPECT_EQ(out, "[A]\nx=evil [Project]  Date=1\n");
    EXPECT_FALSE(ProfileFile(out).find("Project", "Date"));
}

TEST(ProfileFile, ReadsTheFirstMatchWithoutRegardToCase) {
    // The header "[ a ]" matches "A" despite its inner spaces, of two keys that differ only in
    // case the first wins, and the later "[A]" section is never searched.
    const ProfileFile f("x=outside\n[ a ]\nKey=first\nkey=second\n[A]\nother=3\n[b]\n Spaced Key =  v \n");
    EXPECT_EQ(f.readString("A", "KEY", "-"), "first");
    EXPECT_EQ(f.readString("A", "other", "-"), "-");  // only the first section of a name counts
    // Blanks around the key name are dropped, but everything after "=" stays, leading and trailing
    // spaces included.
    EXPECT_EQ(f.readString("B", "spaced key", "-"), "  v ");
    // A key before any header is reached by no section name, not even the empty one.
    EXPECT_EQ(f.readString("", "x", "-"), "-");
    EXPECT_EQ(f.readString("C", "x", "dflt"), "dflt");
}

TEST(ProfileFile, ReadsBetweenWritesSeeEveryWrite) {
    ProfileFile f("[A]\nk=1\n[B]\nk=2\n");
    EXPECT_EQ(f.readString("A", "k", "-"), "1");
    f.writeString("a", "K", "10");    // in place
    f.writeString("A", "new", "n");   // appended to its section: the lines after it move
    f.writeString("C", "k", "3");     // a new section at the end
    EXPECT_EQ(f.readString("A", "k", "-"), "10");
    EXPECT_EQ(f.readString("A", "new", "-"), "n");
    EXPECT_EQ(f.readString("B", "k", "-"), "2");
    EXPECT_EQ(f.readString("c", "K", "-"), "3");
    // The copy keeps its own text: a later write to f leaves the copy reading the old value.
    const ProfileFile copy = f;
    f.writeString("B", "k", "20");
    EXPECT_EQ(copy.readString("B", "k", "-"), "2");
    EXPECT_EQ(f.readString("B", "k", "-"), "20");
}

TEST(ProfileFile, CutsValuesAt2047Characters) {
    const std::string longValue(3000, 'q');
    // A 3000-character value reads back as its first 2047 characters.
    const ProfileFile f("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(f.readString("S", "k", ""), longValue.substr(0, 2047));
}

TEST(ProfileFile, ReadsIntegersInDecimalAndAfter0xInHex) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"56922", 56922}, {"-5", -5}, {"+7", 7}, {" 42 ", 42}, {"0x1F", 31}, {"0XdE4a", 0xDE4A},
        {"0xFFFFFFFF", -1}, {"0x100000000", std::nullopt}, {"0x", std::nullopt}, {"0xZ1", std::nullopt},
        {"12abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt}, {"1 2", std::nullopt},
    };
    // Hex digits after 0x are read as a 32-bit pattern, so 0xFFFFFFFF gives -1 while 0x100000000
    // is refused; decimal values outside int are refused rather than wrapped, and leftover text
    // such as the blank in "1 2" refuses the whole value.
    for (const auto& c : cases) EXPECT_EQ(parseProfileInteger(c.text), c.value) << '"' << c.text << '"';
    const ProfileFile f("[P]\nport=0xDE5A\nbad=abc\n");
    EXPECT_EQ(f.readInteger("P", "port", 1), 0xDE5A);
    // readInteger falls back to its default both when the value does not parse and when the key is
    // missing.
    EXPECT_EQ(f.readInteger("P", "bad", 77), 77);
    EXPECT_EQ(f.readInteger("P", "missing", 78), 78);
}

TEST(ProfileFile, ManyWritesSavedOnceEqualWritingKeyByKey) {
    TempFolder dir;
    const std::string start = "[B]\r\nb1=old\r\n; keep\r\n\r\n[Z]\r\nz=1";
    dir.write("batch.ini", start);
    dir.write("single.ini", start);
    // The same six writes go once through a loaded ProfileFile saved at the end and once through
    // writeProfileString, which rereads and rewrites the file each time. They mix a new section, a
    // section named in other case, a value holding "=", an empty value and a key written twice, on
    // CRLF text with no final break.
    const std::vector<std::array<std::string, 3>> writes = {
        {"A", "a1", "1"}, {"b", "B1", "new"}, {"B", "b2", "2"}, {"A", "a2", "x=y"}, {"Z", "z", ""}, {"A", "a1", "3"}};
    ProfileFile batch = ProfileFile::load(dir.file("batch.ini"));
    for (const auto& w : writes) {
        batch.writeString(w[0], w[1], w[2]);
        ASSERT_TRUE(writeProfileString(dir.file("single.ini"), w[0], w[1], w[2]));
    }
    ASSERT_TRUE(batch.save(dir.file("batch.ini")));
    EXPECT_EQ(dir.read("batch.ini"), dir.read("single.ini"));
    // The second write of a1 wins, and the read ignores case in both the section and the key.
    EXPECT_EQ(readProfileString(dir.file("single.ini"), "a", "A1", ""), "3");
}

TEST(ProfileFile, ValuesAreOneBytePerCharacter) {
    std::string allBytes;
    // Every byte except NUL, LF and CR goes into one value, which must read back unchanged.
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r') allBytes += static_cast<char>(b);
    const ProfileFile f(written("", "S", "k", allBytes));
    EXPECT_EQ(f.readString("S", "k", ""), allBytes);
    // Latin-1 to UTF-8 and back gives back every one of these bytes.
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(allBytes)), allBytes);
    EXPECT_EQ(latin1ToUtf8("Cs\xE9r\xE9p"), "Cs\xC3\xA9r\xC3\xA9p");
    EXPECT_EQ(utf8ToLatin1("\xC5\x91 \xE2\x82\xAC"), "? ?");        // beyond Latin-1
    EXPECT_EQ(utf8ToLatin1("a\xE9z\xC3"), "a\xE9z\xC3");            // broken UTF-8 keeps its bytes
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(utf8ToLatin1("a\xE9z"))), "a\xE9z");
}

TEST(ProfileFile, MissingFolderIsReported) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(writeProfileString(dir.file("Settings/x.ini"), "A", "k", "v", &error));
    EXPECT_FALSE(error.empty());
    // The failed write must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Settings")));
}

// A write that fails half-way (here: the file size limit) leaves the old file whole and no new file behind.
TEST(ProfileFile, FailedWriteLeavesTheOldFileWhole) {
    TempFolder dir;
    const std::string old = "[A]\nk=old\n";
    dir.write("s.ini", old);
    ProfileFile f = ProfileFile::load(dir.file("s.ini"));
    // The 64 KiB value makes the new text far larger than the 4096-byte limit set below, so the
    // save must fail part-way.
    f.writeString("A", "k", std::string(64 * 1024, 'x'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit return an error instead of ending the test
    // process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool ok = f.save(dir.file("s.ini"), &error);
    // The old limit and the old signal handling come back before any check, so the checks and
    // later tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.read("s.ini"), old);
    // Only s.ini may remain: counting the folder's entries shows that no temporary survived the
    // failed save.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(ProfileFile, SaveRemovesTemporariesThatACrashLeftBehind) {
    TempFolder dir;
    dir.write("s.ini", "[A]\nk=old\n");
    // Temporaries are named after the file, then ".new", a process id, "-" and a number; this one
    // carries the test's own process id.
    const std::string own = "s.ini.new" + std::to_string(getpid()) + "-0";
    dir.write(own, "[A]\nk=half");
    dir.write("s.ini.new2147483646-3", "[A]\n");  // no such process
    dir.write("s.ini.new1-0", "[A]\n");           // a running process's save is left alone
    dir.write("s.ini.newer", "keep");
    dir.write("t.ini.new2147483646-0", "keep");
    // The save removes its own process's leftover and the one whose process id belongs to no
    // process, but keeps the running process's file, a name that only begins like a temporary, and
    // another file's temporary.
    ASSERT_TRUE(writeProfileString(dir.file("s.ini"), "A", "k", "new"));
    EXPECT_EQ(dir.read("s.ini"), "[A]\nk=new\n");
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(dir.file(own)));
    EXPECT_FALSE(fs::exists(dir.file("s.ini.new2147483646-3")));
    EXPECT_TRUE(fs::exists(dir.file("s.ini.new1-0")));
    EXPECT_TRUE(fs::exists(dir.file("s.ini.newer")));
    EXPECT_TRUE(fs::exists(dir.file("t.ini.new2147483646-0")));
}

TEST(ProfileFile, ReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    TempFolder dir;
    dir.write("s.ini", "[A]\nk=old\n");
    // Only the owner's read bit remains, so the write must fail and the text must stay as it was.
    std::filesystem::permissions(dir.file("s.ini"), std::filesystem::perms::owner_read);
    EXPECT_FALSE(writeProfileString(dir.file("s.ini"), "A", "k", "new"));
    EXPECT_EQ(dir.read("s.ini"), "[A]\nk=old\n");
}

TEST(ProfileFile, ReplacingKeepsPermissionsAndFollowsLinks) {
    TempFolder dir;
    namespace fs = std::filesystem;
    dir.write("real.ini", "[A]\nk=old\n");
    fs::permissions(dir.file("real.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir.file("real.ini"), dir.file("link.ini"));
    // Writing through the link replaces the target's text, while the link stays a link and the
    // target keeps its permission bits, group read included.
    ASSERT_TRUE(writeProfileString(dir.file("link.ini"), "A", "k", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
    EXPECT_EQ(dir.read("real.ini"), "[A]\nk=new\n");
    EXPECT_EQ(fs::status(dir.file("real.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace vm
