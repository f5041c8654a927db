// What the two status pages share: the power state, the reported name and frequencies, the date text and the final
// memo text.
#pragma once

#include "platform/LocaleFormats.h"
#include "window/Component.h"

#include <string>
#include <vector>

namespace vm {
struct ChannelPanel;
}

namespace vm::pages {

namespace colours {
constexpr int kPowered = rgb(83, 198, 45);     // 2999891
constexpr int kStandby = rgb(255, 255, 0);     // 65535
constexpr int kGood = rgb(128, 240, 32);       // 2158720: carrier, sync, lock
constexpr int kBad = rgb(248, 64, 32);         // 2113784
constexpr int kField = rgb(224, 224, 216);     // 14213344: LNB box, spectrum normal
constexpr int kInverted = rgb(255, 208, 255);  // 16765183: LNB box, spectrum inverted
}  // namespace colours

inline constexpr const char* kSwitchedOffLine = "                    is switched off !";

// Sets the Standby / Power On pair and the power lamp.
void showPower(ChannelPanel& panel, bool poweredOn);

// The reported frequencies, and the channel frequency F = L + IF (L - IF when inverted).
struct Frequencies {
    int lnb = 0;
    int intermediate = 0;
    int symbolRate = 0;
    bool inverted = false;
    int channel() const { return inverted ? lnb - intermediate : lnb + intermediate; }
};
// The frequencies into the panel's fields.
void showFrequencies(ChannelPanel& panel, const Frequencies& f);

// The reported 50-byte Latin-1 name: the edit shows it up to the first zero byte.
void showName(ChannelPanel& panel, const std::string& nameLatin1);

// Short date, one blank, long time; empty for a value that is no date of the years 100 to 9999.
std::string dateText(double oleDate, const LocaleFormats& locale);

// Sets the memo to exactly these lines.
void setMemoText(Component& memo, std::vector<std::string> lines);

}  // namespace vm::pages
