// Component names of the eight channel panels by role: the tables the logic is written against.
#pragma once

#include "channel/Family.h"

#include <array>

namespace vm {

// One row per role; nullptr where a family has no such component.
struct PanelNames {
    const char* panel;
    const char* title;
    const char* nameEdit;
    const char* memo;
    const char* signalLabel;
    const char* gauge;
    const char* gaugeFrame;
    const char* indicatorLabel1;  // QPSK carrier, S2 lock
    const char* indicator1;
    const char* indicatorLabel2;  // QPSK sync
    const char* indicator2;
    const char* ifLabel;          // QPSK only
    const char* lnbLabel;
    const char* lnbBox;
    const char* freqLabel;
    const char* freqBox;          // its tag is the panel's MemoryIndex
    const char* symbolLabel;
    const char* symbolBox;
    const char* fecLabel;         // QPSK only
    const char* fecBox;           // QPSK only
    const char* afc;              // QPSK only
    const char* tei;
    const char* autoSearch;       // S2 only
    const char* clockGroup;       // S2 only
    const char* clockContinuous;  // S2 only
    const char* clockPunct;       // S2 only
    const char* standby;
    const char* powerOn;
    const char* powerLamp;
    const char* readOnly;
    const char* programming;
    const char* store;
};

// Index by channel 1..4 minus one.
extern const std::array<PanelNames, 4> kQpskPanels;
extern const std::array<PanelNames, 4> kS2Panels;

inline const PanelNames& panelNames(Family f, int channel) {
    return (f == Family::Qpsk ? kQpskPanels : kS2Panels).at(static_cast<std::size_t>(channel - 1));
}

}  // namespace vm
