// The three windows as one component model, with typed access to each channel panel by role.
#pragma once

#include "window/ComponentModel.h"
#include "window/PanelTables.h"

#include <string>

namespace vm {

// Components of one channel panel, resolved from the panel tables; nullptr where the family has none.
struct ChannelPanel {
    Family family;
    int channel;
    Component* panel;
    Component* title;
    Component* nameEdit;
    Component* memo;
    Component* signalLabel;
    Component* gauge;
    Component* gaugeFrame;
    Component* indicatorLabel1;
    Component* indicator1;
    Component* indicatorLabel2;
    Component* indicator2;
    Component* ifLabel;
    Component* lnbLabel;
    Component* lnbBox;
    Component* freqLabel;
    Component* freqBox;
    Component* symbolLabel;
    Component* symbolBox;
    Component* fecLabel;
    Component* fecBox;
    Component* afc;
    Component* tei;
    Component* autoSearch;
    Component* clockGroup;
    Component* clockContinuous;
    Component* clockPunct;
    Component* standby;
    Component* powerOn;
    Component* powerLamp;
    Component* readOnly;
    Component* programming;
    Component* store;
};

// The identification and general controls of the control area.
struct DeviceControls {
    Component* form;               // FormQ, disabled while the device resets
    Component* deviceName;         // Label38
    Component* type;               // Label39, its tag the type code
    Component* serialNumber;       // Label40
    Component* controller;         // Label43
    Component* outputHeading;      // Label42
    Component* outButtons[4];      // SpeedButton13..16, selector values 1, 2, 4, 8
    Component* outStore;           // SpeedButton17
    Component* query;              // Button9
    Component* transportStreamOff; // Button5
    Component* reset;              // Button11
    Component* resetLamp;          // Panel25
    Component* activityLamp;       // Panel24
    Component* aboutController;    // AboutBox.Label5
};

// The reading controls and the View menu's family switch.
struct ReadingControls {
    Component* repetition;  // RadioButton1
    Component* single;      // RadioButton2
    Component* readOrLoad;  // Button10
    Component* qpskView;    // DVBS1
    Component* s2View;      // DVBS2
};

// The device address controls.
struct AddressControls {
    Component* useKtNet;  // CheckBox1
    Component* address;   // Edit5
    Component* lastByte;  // UpDown1
    Component* shown;     // Label37
};

// The menu's check marks and the About dialog.
struct MenuParts {
    Component* english;    // English1
    Component* hungarian;  // Magyar1
    Component* aboutBox;   // AboutBox
};

// Colours the windows use (toolkit values).
namespace colours {
constexpr int kField = rgb(224, 224, 216);        // 14213344, entry boxes, memos
constexpr int kLampOff = rgb(224, 224, 208);      // 13689056
constexpr int kQpskPanel = rgb(0xCB, 0xDC, 0xE7);
constexpr int kS2Panel = rgb(0xF2, 0xD8, 0x91);
constexpr int kControlArea = rgb(0xAF, 0xBD, 0xC9);
constexpr int kCommentBar = rgb(0xC4, 0xD1, 0xD7);
constexpr int kGaugeFrame = rgb(0xC0, 0xC0, 0xC0);
constexpr int kGaugeBar = rgb(0x8C, 0x8C, 0xFF);   // 16747660, the read-only mode's bar
constexpr int kQpskGaugeBack = rgb(0xCF, 0xD1, 0xC5);
constexpr int kS2GaugeBack = rgb(0xDF, 0xDD, 0xDB);
constexpr int kQpskPowerLamp = rgb(0xD0, 0xD0, 0xC0);
constexpr int kAboutPanel = rgb(0xB0, 0xC6, 0xCC);
}  // namespace colours

class MainWindow {
public:
    static constexpr int kClientWidth = 792;
    static constexpr int kClientHeight = 565;
    static constexpr const char* kCaption =
        "   TQ-3460   Velmaren   1.04                          Developed by Dravelonix Ltd.";

    MainWindow();

    ComponentModel& model() { return model_; }
    Component& operator[](const std::string& name) { return model_[name]; }

    ChannelPanel& panel(Family family, int channel);
    ChannelPanel& qpsk(int channel) { return panel(Family::Qpsk, channel); }
    ChannelPanel& s2(int channel) { return panel(Family::S2, channel); }

    DeviceControls& device() { return device_; }
    ReadingControls& reading() { return reading_; }
    AddressControls& address() { return address_; }
    MenuParts& menu() { return menu_; }

    Component& commentLine() { return model_["Label41"]; }
    // The About dialog's components carry the dialog's prefix.
    Component& about(const std::string& name) { return model_["AboutBox." + name]; }

private:
    void build();
    ComponentModel model_;
    ChannelPanel qpsk_[4];
    ChannelPanel s2_[4];
    DeviceControls device_{};
    ReadingControls reading_{};
    AddressControls address_{};
    MenuParts menu_{};
};

// Empties the eight status memos.
void clearMemos(MainWindow& window);

}  // namespace vm
