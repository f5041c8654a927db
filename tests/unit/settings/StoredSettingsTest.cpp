// The settings value: what the window shows after reading a file is the value read from it, collected back from
// its components.
#include "settings/ProfileFile.h"
#include "settings/StoredSettings.h"
#include "support/TestApp.h"
#include "support/WindowRecords.h"
#include "control/SettingsControls.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm {
namespace {

// Every field of the value as one text, so that a difference shows where it is.
std::string describe(const StoredSettings& s) {
    std::ostringstream o;
    // With a typed address the window moves the last-byte arrows to that address's last byte.
    o << "ktnet " << s.useKtNet << " byte " << (s.useKtNet ? s.lastAddressByte : -1) << " ip '" << s.userDefinedIp
      << "' help "
      << s.hungarianHelp << " view " << s.qpskView << " ports " << s.commandPort << "/" << s.streamPort << "\n";
    for (int ch = 1; ch <= 4; ++ch) {
        const std::size_t i = static_cast<std::size_t>(ch - 1);
        o << "ch" << ch << " family " << demodType(s.families[i]) << " set " << s.memoryIndex[i] << "\n";
        for (int m = 0; m < kMemories; ++m) {
            const ChannelMemory& r = s.channels.at(ch, m);
            o << "  " << m << " '" << r.ChannelName << "' " << r.LnbSelector << " " << r.UserLnbFrequency << " "
              << r.InputFrequency << " " << r.SymbolRate << " " << r.FecSelector << "\n";
        }
    }
    return o.str();
}

TEST(StoredSettings, TheWindowShowsTheValueItReads) {
    const std::string files[] = {
        test::savedSettings({1, 2, 2, 1}, {3, 0, 9, 5}, {{2, 4, "Caf\xE9", 4, 9999, 8000, 1000, 7}}, 50123),
        "[IP Address]\r\nUse KT-Net=1\r\nUp-Down IP-4=999\r\nUser Defined IP= 10.0.0.7 \r\n[Project]\r\nHelp=1\r\n"
        "portCom=abc\r\nportTS=70000\r\n[Settings]\r\nDemod-type1=7\r\nCh1-memo=12\r\n",
        "",
        "garbage\r\n[Demodulator-3]\r\n35 Symbol Rate (kS/s)=0x10\r\n35 FEC Selector=x\r\n",
    };
    for (const std::string& content : files) {
        test::TempFolder dir;
        dir.write("Settings/TQ3460a.ini", content);
        test::TestApp t(dir.path());
        t.app.start();
        const StoredSettings read = readStoredSettings(ProfileFile(content));
        EXPECT_EQ(describe(t.app.settings.collect()), describe(read)) << content;
    }
}

}  // namespace
}  // namespace vm
