// The channel panel operations other controllers call: the IF range check on the panel on screen, the LNB and
// channel-frequency lists, loading a stored record into a panel, and the panel's selected record (MemoryIndex).
#pragma once

#include "channel/ChannelTable.h"
#include "channel/Frequencies.h"
#include "window/PanelTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vm {

struct App;
class Component;


// The family whose panel the channel shows (by its demodulator kind).
Family familyOnScreen(App& app, int ch);
// MemoryIndex of a panel, also shown as the tag of its channel-frequency box. Each family's panel keeps its own.
int memoryIndex(App& app, int ch, Family family);
void setMemoryIndex(App& app, int ch, Family family, int index);
// The MemoryIndex of the panel on screen for the channel (by DemodKind).
int memoryIndexOnScreen(App& app, int ch);
// The record a panel has selected, and the one of the panel on screen.
ChannelMemory& selectedRecord(App& app, int ch, Family family);
ChannelMemory& selectedRecordOnScreen(App& app, int ch);

// Recomputes IfFrequency and IfNegative of the selected record of the panel on screen, colours its two frequency
// boxes, writes "Comment:" or the IF warning into the comment line, and shows the IF on a QPSK panel.
void updateIfFrequency(App& app, int ch);
// The five items of an LNB box, the fifth from UserLnbFrequency of the record; the selection is left alone.
void fillLnbList(App& app, int ch, int record, Component& lnbBox);
// The ten items of a channel-frequency box, item i from record i.
void fillFrequencyList(App& app, int ch, Component& freqBox);
// Shows the record selected by the panel's MemoryIndex in that panel and recomputes the IF.
void loadChannelMemory(App& app, int ch, Family family);

// Event handlers of the LNB, channel-frequency and FEC boxes; each acts on its own channel's panel of the family
// (opening the LNB list of QPSK panel 1 is lnbListOpened(app, 1, Family::Qpsk)).
void lnbListOpened(App& app, int ch, Family family);
void lnbChosen(App& app, int ch, Family family);
void frequencyListOpened(App& app, int ch, Family family);
void frequencyChosen(App& app, int ch, Family family);
void fecChosen(App& app, int ch, Family family);  // QPSK panels only; an S2 panel has no FEC box

}  // namespace vm
