/*
 * Drives the QPSK status page end to end. Each test writes bytes at offsets of one channel's block
 * in a StatusReply, loads it into the started app and shows the page for that channel. It then
 * checks the memo lines, the page's components and the channel's record 0. Components are numbered
 * per channel, so channel 1 uses Memo1, Edit1 and ComboBox1 while channel 4 uses ComboBox16. The
 * cases pin how each field is scaled, formatted for the locale, blanked when unsynced or stored
 * back, and when the page writes nothing at all.
 */
#include "unit/status/PageFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vm {
namespace {

using test::joined;
using test::StatusReply;

using namespace test::page_colours;

class QpskPage : public test::PageTest {};

TEST_F(QpskPage, AllZeroBlockIsAPoweredUnsyncedDemodulatorAtZero) {
    // Both selectors start at values the reply must overwrite, so the checks below prove the page
    // wrote them.
    record0(1).FecSelector = 3;
    record0(1).LnbSelector = 2;
    showQpsk(StatusReply().resize(0), 1);  // RxBuffer keeps its zeros

    // A level byte of 0 shows as 128, and an OLE date of 0 as 30/12/1899 00:00:00. The BER, RS and
    // packet lines stay blank because the sync flag is clear.
    EXPECT_EQ(joined(memo("Memo1")), joined({
        " Input level  \t128  (0-255)",
        " Input BER ",
        " BER before RS. ",
        " Uncorr. packets",
        " SNR \t\t17.4 dB",
        " Sat. IF Spectrum\tNormal",
        " Date of PGM: 30/12/1899 00:00:00",
    }));
    EXPECT_TRUE(c("SpeedButton19").down());
    EXPECT_FALSE(c("SpeedButton18").down());
    EXPECT_EQ(c("Panel1").colour(), kGreen);
    EXPECT_EQ(c("Panel5").colour(), kLampBad);
    EXPECT_EQ(c("Panel6").colour(), kLampBad);
    EXPECT_EQ(c("Label8").text(), "Satellite IF Frequency:  0 MHz");
    EXPECT_EQ(c("ComboBox1").text(), "    0 MHz");
    EXPECT_EQ(c("ComboBox1").colour(), kField);
    EXPECT_EQ(c("ComboBox2").text(), "    0 MHz");
    EXPECT_EQ(c("ComboBox3").text(), "    0  kS/s");
    EXPECT_EQ(c("ComboBox4").text(), "      Man  1/2");
    EXPECT_FALSE(c("CheckBox2").checked());
    EXPECT_FALSE(c("CheckBox6").checked());
    EXPECT_EQ(c("Edit1").text(), "");
    EXPECT_EQ(t.app.window.about("Label1").text(), "QPSK Demodulator - 1:     V 0.0");
    EXPECT_EQ(c("Gauge1").progress(), 128);

    const ChannelMemory& r = record0(1);
    // With every byte zero the LNB is 0, which is not in the fixed list and takes selector 4.
    EXPECT_EQ(r.LnbSelector, 4);
    EXPECT_EQ(r.FecSelector, 0);
    EXPECT_EQ(r.UserLnbFrequency, 0);
    EXPECT_EQ(r.InputFrequency, 0);
    EXPECT_EQ(r.IfFrequency, 0);
    EXPECT_EQ(r.SymbolRate, 0);
    EXPECT_EQ(r.IfNegative, 0);
    EXPECT_EQ(r.ChannelName, std::string(50, '\0'));
}

TEST_F(QpskPage, LockedInvertedPageFillsPanelAndRecordZero) {
    StatusReply r;
    // Level byte 0x7F shows as 255, a BER count of 1 as 4.8 E-7 (1/2097152), and bytes 66 and 67
    // as version 3.14. With inversion byte 68 set, the input frequency is the LNB of 10750 less
    // the IF of 1000, giving 9750.
    r.u8(2, 0, 200)
        .u8(2, 22, 0x7F)
        .u8(2, 27, 0x80 | 0x10 | 0x08 | 1)  // carrier, search ended, sync, auto rate 3/4
        .u16(2, 29, 1)
        .u16(2, 31, 0)
        .u16(2, 33, 12)
        .u8(2, 36, 0x38).u8(2, 37, 0x97)
        .u16(2, 54, 1000)
        .u16(2, 56, 27500)
        .u16(2, 58, 10750)
        .u8(2, 60, 1)
        .u8(2, 66, 3).u8(2, 67, 14)
        .u8(2, 68, 1)
        .u8(2, 69, 5)
        .text(2, 70, "Sat1")
        .u8(2, 120, 1)
        .date(2, 121, test::kMarch15Noon);
    // Only record 0 of the channel is written, so this other record must survive the page.
    t.app.state.channels.at(2, 4).ChannelName = "record 4 untouched";
    showQpsk(r, 2);

    EXPECT_EQ(joined(memo("Memo2")), joined({
        " Input level  \t255  (0-255)",
        " Input BER \t4.8  E-7",
        " BER before RS. \t0.0  E-7",
        " Uncorr. packets\t12",
        " SNR \t\t2.9 dB",
        " Sat. IF Spectrum\tInverse",
        " Date of PGM: 15/03/2023 12:00:00",
    }));
    EXPECT_EQ(c("Panel10").colour(), kLampGood);
    EXPECT_EQ(c("Panel11").colour(), kLampGood);
    EXPECT_EQ(c("Label16").text(), "Satellite IF Frequency:  1000 MHz");
    EXPECT_EQ(c("ComboBox5").text(), "    10750 MHz");
    // Pink marks the inverted spectrum; the normal one keeps the field colour.
    EXPECT_EQ(c("ComboBox5").colour(), kPink);
    EXPECT_EQ(c("ComboBox6").text(), "    9750 MHz");
    EXPECT_EQ(c("ComboBox7").text(), "    27500  kS/s");
    EXPECT_EQ(c("ComboBox8").text(), "     Auto 3/4");
    EXPECT_TRUE(c("CheckBox3").checked());
    EXPECT_TRUE(c("CheckBox7").checked());
    EXPECT_EQ(c("Edit2").text(), "Sat1");
    EXPECT_EQ(t.app.window.about("Label2").text(), "QPSK Demodulator - 2:     V 3.14");
    EXPECT_EQ(c("Gauge2").progress(), 255);

    const ChannelMemory& m = record0(2);
    EXPECT_EQ(m.LnbSelector, 3);
    EXPECT_EQ(m.UserLnbFrequency, 10750);
    EXPECT_EQ(m.InputFrequency, 9750);
    EXPECT_EQ(m.IfFrequency, 1000);
    EXPECT_EQ(m.SymbolRate, 27500);
    EXPECT_EQ(m.FecSelector, 5);
    EXPECT_EQ(m.IfNegative, 1);
    EXPECT_EQ(t.app.state.channels.at(2, 4).ChannelName, "record 4 untouched");
}

TEST_F(QpskPage, SwitchedOffShowsThreeLinesAndKeepsEverythingElse) {
    // Every component and record set here must keep its value while the device reports itself
    // switched off.
    c("Edit3").setText("kept name");
    c("ComboBox9").setText("kept lnb");
    c("Panel15").setColour(123);
    c("Gauge3").setProgress(77);
    t.app.window.about("Label3").setText("kept version");
    record0(3).ChannelName = "kept";
    c("Memo3").setLines({"old 1", "old 2"});

    StatusReply r;
    // Bit 0x80 of byte 2 is the power-off flag. The LNB and name bytes in the same reply are
    // ignored while it is set.
    r.u8(3, 0, 0xFF).u8(3, 2, 0x80).u16(3, 58, 9750).text(3, 70, "new");
    showQpsk(r, 3);

    EXPECT_EQ(joined(memo("Memo3")), joined({"", " QPSK Demodulator - 3", "                    is switched off !"}));
    EXPECT_TRUE(c("SpeedButton22").down());
    EXPECT_FALSE(c("SpeedButton23").down());
    EXPECT_EQ(c("Panel12").colour(), kYellow);
    EXPECT_EQ(c("Edit3").text(), "kept name");
    EXPECT_EQ(c("ComboBox9").text(), "kept lnb");
    EXPECT_EQ(c("Panel15").colour(), 123);
    EXPECT_EQ(c("Gauge3").progress(), 77);
    EXPECT_EQ(t.app.window.about("Label3").text(), "kept version");
    EXPECT_EQ(record0(3).ChannelName, "kept");

    // Powered again: the buttons and lamp follow back.
    r.u8(3, 2, 0);
    // Clearing the flag on the same reply shows the full page again, including the name sent
    // earlier.
    showQpsk(r, 3);
    EXPECT_TRUE(c("SpeedButton23").down());
    EXPECT_FALSE(c("SpeedButton22").down());
    EXPECT_EQ(c("Panel12").colour(), kGreen);
    EXPECT_EQ(c("Edit3").text(), "new");
}

struct LineCase {
    const char* what;
    std::function<void(StatusReply&)> setup;
    std::size_t line;
    const char* expected;
};

TEST_F(QpskPage, MemoLineValues) {
    // Cases without this sync flag in byte 27 show the BER, RS and packet lines with no value.
    const std::uint8_t sync = 0x08;
    // The level byte is read as signed and shifted by 128: 0x80 is -128 and gives 0, while 0x01
    // gives 129. BER and RS counts are scaled by 1/2097152: 0xFFFF gives 0.03125, shown as 3.1
    // E-2, and 0x8000 gives 0.015625, shown as 1.6 E-2. SNR comes from W = 65535 less the word,
    // and W 50919 and 50920 sit on either side of a step from 1.1 to 2.8 dB. A date of -1.25 keeps
    // day -1 with a positive quarter day, so 06:00.
    const LineCase cases[] = {
        {"level 0x80", [](StatusReply& r) { r.u8(1, 22, 0x80); }, 0, " Input level  \t0  (0-255)"},
        {"level 0x7F", [](StatusReply& r) { r.u8(1, 22, 0x7F); }, 0, " Input level  \t255  (0-255)"},
        {"level 0x01", [](StatusReply& r) { r.u8(1, 22, 0x01); }, 0, " Input level  \t129  (0-255)"},
        {"SNR bytes 38 97", [](StatusReply& r) { r.u16(1, 36, 0x3897); }, 4, " SNR \t\t2.9 dB"},
        {"SNR W = 50920", [](StatusReply& r) { r.u16(1, 36, 65535 - 50920); }, 4, " SNR \t\t2.8 dB"},
        {"SNR W = 50919", [](StatusReply& r) { r.u16(1, 36, 65535 - 50919); }, 4, " SNR \t\t1.1 dB"},
        {"SNR W = 50950 rounds up", [](StatusReply& r) { r.u16(1, 36, 65535 - 50950); }, 4, " SNR \t\t2.9 dB"},
        {"BER count 1", [=](StatusReply& r) { r.u8(1, 27, sync).u16(1, 29, 1); }, 1, " Input BER \t4.8  E-7"},
        {"BER count 0", [=](StatusReply& r) { r.u8(1, 27, sync); }, 1, " Input BER \t0.0  E-7"},
        {"BER unsynced", [](StatusReply& r) { r.u16(1, 29, 500); }, 1, " Input BER "},
        {"BER large", [=](StatusReply& r) { r.u8(1, 27, sync).u16(1, 29, 0xFFFF); }, 1, " Input BER \t3.1  E-2"},
        {"RS count 0x8000", [=](StatusReply& r) { r.u8(1, 27, sync).u16(1, 31, 0x8000); }, 2,
         " BER before RS. \t1.6  E-2"},
        {"RS count 0", [=](StatusReply& r) { r.u8(1, 27, sync); }, 2, " BER before RS. \t0.0  E-7"},
        {"RS unsynced", [](StatusReply& r) { r.u16(1, 31, 9); }, 2, " BER before RS. "},
        {"packets", [=](StatusReply& r) { r.u8(1, 27, sync).u16(1, 33, 65535); }, 3, " Uncorr. packets\t65535"},
        {"packets unsynced", [](StatusReply& r) { r.u16(1, 33, 7); }, 3, " Uncorr. packets"},
        {"spectrum byte 2", [](StatusReply& r) { r.u8(1, 68, 2); }, 5, " Sat. IF Spectrum\tInverse"},
        {"no date", [](StatusReply& r) { r.date(1, 121, std::numeric_limits<double>::quiet_NaN()); }, 6,
         " Date of PGM: "},
        {"date past 9999", [](StatusReply& r) { r.date(1, 121, 3e6); }, 6, " Date of PGM: "},
        {"infinite date", [](StatusReply& r) { r.date(1, 121, INFINITY); }, 6, " Date of PGM: "},
        {"date before 1899", [](StatusReply& r) { r.date(1, 121, -1.25); }, 6, " Date of PGM: 29/12/1899 06:00:00"},
    };
    // Each case uses a fresh reply on channel 1 and must still produce all seven lines, so one
    // memo serves every case.
    for (const LineCase& k : cases) {
        StatusReply r;
        r.u8(1, 0, 255);
        k.setup(r);
        showQpsk(r, 1);
        const auto lines = memo("Memo1");
        ASSERT_EQ(lines.size(), 7u) << k.what;
        EXPECT_EQ(lines[k.line], k.expected) << k.what;
    }
}

struct FecCase {
    int setting;
    std::uint8_t flags;
    std::uint8_t failed;
    const char* text;
    int selector;  // -1: record 0 keeps its value
};

// The FEC text depends on setting byte 69, flags byte 27 (0x10 search ended, low bits the found
// rate) and byte 50, where 0x80 marks a failure. Settings 0 to 4 are manual and ignore both flags
// and failure. Setting 5 is automatic: a search not yet ended gives Search Mode, found rates 0, 1,
// 3 and 4 read 2/3, 3/4, 7/8 and 1/2, and rates 5 or 7, or a failure, give Auto - Error. Settings
// above 5 leave the selector as it was.
TEST_F(QpskPage, FecTextAndSelector) {
    const std::uint8_t ended = 0x10;
    const FecCase cases[] = {
        {0, 0, 0, "      Man  1/2", 0},
        {2, 0, 0, "      Man  3/4", 2},
        {4, ended, 0x80, "      Man  7/8", 4},
        {5, ended | 0, 0, "     Auto 2/3", 5},
        {5, ended | 3, 0, "     Auto 7/8", 5},
        {5, ended | 4, 0, "     Auto 1/2", 5},
        {5, 4, 0, "  Search Mode", 5},
        {5, 4, 0x80, "  Search Mode", 5},
        {5, ended | 5, 0, " Auto - Error", 5},
        {5, ended | 7, 0, " Auto - Error", 5},
        {5, ended | 1, 0x80, " Auto - Error", 5},
        {6, ended, 0, "FEC pgm - Error", -1},
        {255, 0, 0, "FEC pgm - Error", -1},
    };
    for (const FecCase& k : cases) {
        // Reset before each case so that a selector the page did not write shows as 3.
        record0(4).FecSelector = 3;
        StatusReply r;
        r.u8(4, 0, 170).u8(4, 69, static_cast<std::uint8_t>(k.setting)).u8(4, 27, k.flags).u8(4, 50, k.failed);
        showQpsk(r, 4);
        EXPECT_EQ(c("ComboBox16").text(), k.text) << k.setting << " " << int(k.flags);
        EXPECT_EQ(record0(4).FecSelector, k.selector < 0 ? 3 : k.selector) << k.setting << " " << int(k.flags);
    }
}

TEST_F(QpskPage, LnbSelectorFollowsTheFixedList) {
    // Values off the fixed list, 0 and 65535, take the same selector as 10800.
    const std::pair<int, int> cases[] = {{9750, 0}, {10000, 1}, {10600, 2}, {10750, 3}, {10800, 4}, {0, 4}, {65535, 4}};
    for (auto [lnb, selector] : cases) {
        StatusReply r;
        r.u16(1, 58, static_cast<std::uint16_t>(lnb)).u16(1, 54, 1500);
        showQpsk(r, 1);
        EXPECT_EQ(record0(1).LnbSelector, selector) << lnb;
        EXPECT_EQ(record0(1).UserLnbFrequency, lnb);
        // With a zero inversion byte the input frequency is LNB plus IF.
        EXPECT_EQ(record0(1).InputFrequency, lnb + 1500);
        EXPECT_EQ(c("ComboBox1").colour(), kField);
    }
}

// The programming record sends only the lowest bit of IfNegative: an inversion byte of 2 must still be stored as
// inverted, or reprogramming the reported record would send "normal".
TEST_F(QpskPage, AnyNonZeroInversionByteIsStoredAsOne) {
    for (std::uint8_t inversion : {1, 2, 0x80, 0xFE}) {
        StatusReply r;
        r.u16(1, 58, 10750).u16(1, 54, 1000).u8(1, 68, inversion);
        showQpsk(r, 1);
        EXPECT_EQ(record0(1).IfNegative, 1) << int(inversion);
        // Inverted, the IF is subtracted: 10750 - 1000 = 9750.
        EXPECT_EQ(record0(1).InputFrequency, 9750);
        EXPECT_EQ(c("ComboBox1").colour(), kPink);
    }
    StatusReply r;
    r.u16(1, 58, 10750).u16(1, 54, 1000);
    showQpsk(r, 1);
    EXPECT_EQ(record0(1).IfNegative, 0);
    // Not inverted, it is added: 10750 + 1000 = 11750.
    EXPECT_EQ(record0(1).InputFrequency, 11750);
}

TEST_F(QpskPage, NameUpToTheFirstZeroButRecordKeepsAllFiftyCharacters) {
    StatusReply r;
    r.text(1, 70, "ABC");
    showQpsk(r, 1);
    EXPECT_EQ(c("Edit1").text(), "ABC");
    // The record keeps the field's 47 trailing zeros, not just the text shown.
    EXPECT_EQ(record0(1).ChannelName, std::string("ABC") + std::string(47, '\0'));

    // Fifty letters fill the field; the byte after them (offset 120, TEI) is not part of the name.
    r.text(1, 70, std::string(50, 'x')).u8(1, 120, 'y');
    showQpsk(r, 1);
    EXPECT_EQ(c("Edit1").text(), std::string(50, 'x'));
    EXPECT_EQ(record0(1).ChannelName, std::string(50, 'x'));

    // Name bytes are single-byte characters.
    r.text(1, 70, std::string("Caf\xE9\0", 5));
    showQpsk(r, 1);
    EXPECT_EQ(c("Edit1").text(), "Caf\xC3\xA9");
}

TEST_F(QpskPage, NumbersAndDatesFollowTheLocale) {
    // The fields are a year-first date, 12-hour time with AM/PM, a comma decimal and a dot group
    // separator.
    t.env.locale.set({"yyyy-MM-dd", "h:mm:ss AP", ",", "."});
    StatusReply r;
    r.u8(1, 27, 0x08).u16(1, 29, 1).u16(1, 36, 0x3897).date(1, 121, 45000.75);
    showQpsk(r, 1);
    const auto lines = memo("Memo1");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], " Input BER \t4,8  E-7");
    EXPECT_EQ(lines[2], " BER before RS. \t0.0  E-7");  // a fixed text, not a formatted number
    EXPECT_EQ(lines[4], " SNR \t\t2,9 dB");
    // 45000.75 is the noon date plus a further quarter day, 18:00, shown as 6:00:00 PM.
    EXPECT_EQ(lines[6], " Date of PGM: 2023-03-15 6:00:00 PM");
}

TEST_F(QpskPage, NothingIsWrittenWhileStatusDisplayIsOff) {
    // With display off the page writes nothing, neither memo, name, record nor power buttons, even
    // for a switched-off reply.
    t.app.reading.statusDisplayEnabled = false;
    c("Memo1").setLines({"editing"});
    c("Edit1").setText("user's name");
    record0(1).ChannelName = "user's record";
    StatusReply r;
    r.u8(1, 2, 0x80).text(1, 70, "device");
    showQpsk(r, 1);
    EXPECT_EQ(memo("Memo1"), std::vector<std::string>{"editing"});
    EXPECT_EQ(c("Edit1").text(), "user's name");
    EXPECT_EQ(record0(1).ChannelName, "user's record");
    // SpeedButton19 stays down as it was, though the reply says switched off.
    EXPECT_EQ(c("SpeedButton19").down(), true);
}

TEST_F(QpskPage, ShortRepliesReadAsZeros) {
    StatusReply r;
    r.text(1, 70, "stale");
    // However short the reply, the page reads no byte beyond its end.
    const Bytes cut(r.bytes().begin(), r.bytes().begin() + 100);
    // This decodes the cut reply directly, without loadInto. The name comes out empty, so the
    // bytes missing from the short block read as zeros.
    showQpskPage(status::decodeQpskBlock(status::blockOfReply(cut, 1)),
                 {1, t.app.window.qpsk(1), c("AboutBox.Label1"), t.app.platform.locale.formats()});
    EXPECT_EQ(c("Edit1").text(), "");
    EXPECT_EQ(memo("Memo1").size(), 7u);
    r.loadInto(t.app);
    t.app.reading.showStatusPage(0, Family::Qpsk);  // out-of-range channels do nothing
    t.app.reading.showStatusPage(5, Family::Qpsk);
}

}  // namespace
}  // namespace vm
