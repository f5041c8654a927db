// The channel panels' owner: the LNB, channel-frequency and FEC boxes and the typed fields of the eight panels,
// the IF range check on the panel on screen, loading a stored record into a panel, and each panel's selected
// record (MemoryIndex).
#pragma once

#include "channel/ChannelTable.h"
#include "channel/Frequencies.h"
#include "control/ChannelState.h"
#include "window/MainWindow.h"

namespace vm {

class ChannelPanels {
public:
    ChannelPanels(MainWindow& window, ChannelState& state) : window_(window), state_(state) {}

    // The family whose panel the channel shows (by its demodulator kind).
    Family familyOnScreen(int ch) { return state_.familyOf(ch); }
    ChannelPanel& panelOnScreen(int ch) { return window_.panel(familyOnScreen(ch), ch); }
    // MemoryIndex of a panel, also shown as the tag of its channel-frequency box. Each family's panel keeps its own.
    int memoryIndex(int ch, Family family) { return state_.selection(family, ch).memoryIndex; }
    void setMemoryIndex(int ch, Family family, int index);
    // The MemoryIndex of the panel on screen for the channel (by DemodKind).
    int memoryIndexOnScreen(int ch) { return memoryIndex(ch, familyOnScreen(ch)); }
    // The record a panel has selected, and the one of the panel on screen.
    ChannelMemory& selectedRecord(int ch, Family family) { return state_.channels.at(ch, memoryIndex(ch, family)); }
    ChannelMemory& selectedRecordOnScreen(int ch) { return state_.channels.at(ch, memoryIndexOnScreen(ch)); }

    // Recomputes IfFrequency and IfNegative of the selected record of the panel on screen, colours its two
    // frequency boxes, writes "Comment:" or the IF warning into the comment line, and shows the IF on a QPSK panel.
    void updateIfFrequency(int ch);
    // The five items of an LNB box, the fifth from UserLnbFrequency of the record; the selection is left alone.
    void fillLnbList(int ch, int record, Component& lnbBox);
    // The ten items of a channel-frequency box, item i from record i.
    void fillFrequencyList(int ch, Component& freqBox);
    // Shows the record selected by the panel's MemoryIndex in that panel and recomputes the IF.
    void loadChannelMemory(int ch, Family family);

    // Event handlers of the LNB, channel-frequency and FEC boxes; each acts on its own channel's panel of the
    // family (opening the LNB list of QPSK panel 1 is lnbListOpened(1, Family::Qpsk)).
    void lnbListOpened(int ch, Family family);
    void lnbChosen(int ch, Family family);
    void frequencyListOpened(int ch, Family family);
    void frequencyChosen(int ch, Family family);
    void fecChosen(int ch, Family family);  // QPSK panels only; an S2 panel has no FEC box

    // The key handlers of the four typed fields (a key in the name field of S2 panel 3 is
    // nameKeyPressed(3, Family::S2, key)). Enter applies the field to the panel's selected record.
    void nameKeyPressed(int ch, Family family, char key);
    void lnbKeyPressed(int ch, Family family, char key);
    void frequencyKeyPressed(int ch, Family family, char key);
    void symbolRateKeyPressed(int ch, Family family, char key);

    // Binds the boxes' and the typed fields' handlers of all eight panels.
    void wire(ComponentModel& model);

private:
    void wireTypedFields(ComponentModel& model);
    MainWindow& window_;
    ChannelState& state_;
};

}  // namespace vm
