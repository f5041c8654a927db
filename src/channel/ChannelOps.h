// The channel parameter operations other subsystems call: the IF arithmetic with its range check, the LNB and
// channel-frequency lists, loading a stored record into a panel, and the panel's selected record (MemoryIndex).
#pragma once

#include "channel/ChannelTable.h"
#include "ui/PanelTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vm {

struct App;
class Component;

namespace channel {

constexpr int kIfWarningColour = 4227312;  // 240, 128, 64: LNB and channel-frequency box when the IF is off limits
constexpr int kIfLowest = 950;             // MHz, both limits accepted
constexpr int kIfHighest = 2150;
constexpr const char* kIfWarning = "Please change the Channel Frequency or LNB Frequency !";
constexpr const char* kSelectedMemory = " Selected Memory:  M";

// The fixed LNB list; the position is the LnbSelector value. Selector 4 is the record's UserLnbFrequency.
struct FixedLnb {
    const char* item;
    int frequency;
};
inline constexpr std::array<FixedLnb, 4> kFixedLnbs{{
    {"  9750 MHz", 9750},
    {" 10000 MHz", 10000},
    {" 10600 MHz", 10600},
    {" 10750 MHz", 10750},
}};
constexpr int kUserLnbSelector = 4;

// Display forms of the panel's fields.
std::string frequencyText(std::int32_t mhz);    // " 12000 MHz"
std::string symbolRateText(std::int32_t ksps);  // "   27500  kS/s"
std::string ifLabelText(std::int32_t mhz);      // "Satellite IF Frequency: 1400 MHz"

// The LNB frequency a record's selector stands for; none for a selector outside 0..4.
std::optional<std::int64_t> lnbFrequency(const ChannelMemory& record);

struct IfResult {
    std::int32_t frequency = 0;  // never negative
    bool negative = false;       // the channel frequency lies below the LNB frequency
};
// IF of a record: |InputFrequency - LNB|, 0 for an unknown selector.
IfResult computeIf(const ChannelMemory& record);
bool ifInRange(std::int32_t mhz);

}  // namespace channel

// MemoryIndex of a panel: the tag of its channel-frequency box. Each family's panel keeps its own.
int memoryIndex(App& app, int ch, Family family);
// The MemoryIndex of the panel on screen for the channel (by DemodKind).
int memoryIndexOnScreen(App& app, int ch);
// The record a panel has selected, and the one of the panel on screen.
ChannelMemory& selectedRecord(App& app, int ch, Family family);
ChannelMemory& selectedRecordOnScreen(App& app, int ch);

// Recomputes IfFrequency and IfNegative of the selected record of the panel on screen, colours its two frequency
// boxes, writes "Comment:" or the IF warning into the comment line, and shows the IF on a QPSK panel.
void UpdateIfFrequency(App& app, int ch);
// The five items of an LNB box, the fifth from UserLnbFrequency of the record; the selection is left alone.
void FillLnbList(App& app, int ch, int record, Component& lnbBox);
// The ten items of a channel-frequency box, item i from record i.
void FillFrequencyList(App& app, int ch, Component& freqBox);
// Shows the record selected by the panel's MemoryIndex in that panel and recomputes the IF.
void LoadChannelMemory(App& app, int ch, Family family);

// Event handlers of the LNB, channel-frequency and FEC boxes; each acts on its own channel's panel of the family
// (LNB1_lenyilo_lista is LNB_lenyilo_lista(app, 1, Family::Qpsk), LNB3_S2_OnClick is LNB_OnClick(app, 3, Family::S2)).
void LNB_lenyilo_lista(App& app, int ch, Family family);
void LNB_OnClick(App& app, int ch, Family family);
void InFrequ_lenyilo_lista(App& app, int ch, Family family);
void Freki_Click(App& app, int ch, Family family);
void FEC_Click(App& app, int ch, Family family);  // QPSK panels only; an S2 panel has no FEC box

}  // namespace vm
