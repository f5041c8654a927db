/*
 * Writes the settings text the window would save, then starts a whole TestApp on it and drives the
 * panels through the model's mouse calls to capture the programming records. savedSettings writes
 * INI text with CRLF line ends. windowRecords puts that text at Settings/TQ3460a.ini in a fresh
 * TempFolder and starts the app. For each chosen channel it clicks the panel's programming
 * control, may choose a set in the frequency list, and may raise Store's flag. It then builds the
 * records and copies the first 1000 bytes of the buffer.
 */
#include "support/WindowRecords.h"

#include "support/TestApp.h"
#include "control/ChannelOps.h"
#include "control/ProgrammingControls.h"

#include <sstream>

namespace vm::test {

std::string savedSettings(const std::vector<int>& kinds, const std::vector<int>& memos,
                          const std::vector<StoredSet>& sets, std::uint16_t port) {
    std::ostringstream f;
    f << "[Project]\r\nportCom=" << port << "\r\n[IP Address]\r\nUse KT-Net=0\r\nUp-Down IP-4=101\r\n"
      << "User Defined IP=127.0.0.2\r\n[Settings]\r\n";
    // kinds and memos are indexed by ch - 1, so each must hold at least four entries.
    for (int ch = 1; ch <= 4; ++ch) f << "Demod-type" << ch << "=" << kinds[static_cast<std::size_t>(ch - 1)] << "\r\n";
    for (int ch = 1; ch <= 4; ++ch) f << "Ch" << ch << "-memo=" << memos[static_cast<std::size_t>(ch - 1)] << "\r\n";
    for (int ch = 1; ch <= 4; ++ch) {
        f << "[Demodulator-" << ch << "]\r\n";
        for (int m = 0; m < 10; ++m) {
            // Default set: for ch 2 and m 3 this gives name "Set 23", input 11700 + 30 + 2 =
            // 11732, FEC 3 % 6 = 3, written under keys beginning "23 ".
            StoredSet s{ch, m, "Set " + std::to_string(ch) + std::to_string(m), 2, 10800, 11700 + 10 * m + ch, 27500, m % 6};
            // A given set with the same ch and m replaces the default; if several match, the last
            // one wins.
            for (const StoredSet& given : sets)
                if (given.ch == ch && given.m == m) s = given;
            const std::string k = std::to_string(ch) + std::to_string(m) + " ";
            f << k << "Name of Channel-" << m << "=" << s.name << "\r\n"
              << k << "LNB Frequency Selector=" << s.lnbSelector << "\r\n"
              << k << "User Defined LNB Freq=" << s.userLnb << "\r\n"
              << k << "Input Frequency (MHz)=" << s.input << "\r\n"
              << k << "Symbol Rate (kS/s)=" << s.symbolRate << "\r\n"
              << k << "FEC Selector=" << s.fec << "\r\n";
        }
    }
    return f.str();
}

Bytes windowRecords(const std::string& settingsContent, const PanelChoice& choice, double* oleDate) {
    TempFolder dir;
    dir.write("Settings/TQ3460a.ini", settingsContent);
    TestApp t(dir.path());
    t.app.start();
    for (int ch = 1; ch <= 4; ++ch) {
        if (choice.channel != 0 && choice.channel != ch) continue;
        ChannelPanel& p = t.app.panels.panelOnScreen(ch);
        t.app.model.userClick(p.programming->name());
        if (choice.memory) {
            // The list is dropped down before a set is chosen, as a user has to.
            t.app.model.userDropDown(p.freqBox->name());
            t.app.model.userChoose(p.freqBox->name(), *choice.memory);
        }
        // The flag is set directly for the family shown on the panel, as the Store button would
        // set it, without clicking.
        if (choice.store) t.app.programming.storeRequested(ch, t.app.panels.familyOnScreen(ch)) = true;
    }
    t.app.programming.buildRecords();
    // The virtual clock does not move between building the records and this read, so the date is
    // the instant the records carry.
    if (oleDate) *oleDate = toOleDate(t.env.clock.now());
    return Bytes(t.app.programming.buffer().begin(), t.app.programming.buffer().begin() + 1000);
}

}  // namespace vm::test
