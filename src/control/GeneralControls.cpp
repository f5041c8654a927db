#include "control/GeneralControls.h"

#include "device/Identity.h"
#include "link/Frames.h"
#include "platform/Latin1.h"
#include "settings/ProfileFile.h"
#include "control/App.h"
#include "control/ActivityLamp.h"
#include "control/Monitoring.h"

#include <array>
#include <string>

namespace vm {
namespace {

constexpr int kResetLampRed = 255;

// The Out buttons in order, with the selector value each stands for.
struct OutButton {
    const char* name;
    std::uint8_t value;
};
constexpr std::array<OutButton, 4> kOutButtons = {{
    {"SpeedButton13", 1}, {"SpeedButton14", 2}, {"SpeedButton15", 4}, {"SpeedButton16", 8}}};
constexpr const char* kOutStore = "SpeedButton17";

const char* kIpOutputText = "For configuring the IP Outputs use the\rTQ-3520 Gigabit Ethernet Controller software";

// The selected output is shown in the tag of the first Out button.
constexpr const char* kSelectedOutputTag = "SpeedButton13";

void resetIdentificationLabels(App& app) {
    app.model["Label38"].setText("");
    app.model["Label39"].setText("Type:");
    app.model["Label40"].setText("Serial Number:");
    app.model["Label43"].setText("KT-Net Controller:");
}

std::string typeSuffix(int code) {
    if (code == 3460 || code == 3560) return "   (FTA)";
    if (code == 3461 || code == 3561) return "   (CI)";
    return "";
}

}  // namespace

std::string deviceName(App& app, int typeCode) {
    const std::string raw = readProfileString(app.files.settingsFile, "Device Name", "KT-" + std::to_string(typeCode),
                                              "Unknown Device");
    return latin1ToUtf8(raw);
}

void setSelectedOutput(App& app, int value) {
    app.general.selectedOutput = value;
    app.model[kSelectedOutputTag].setTag(value);
}

void queryDevice(App& app) {
    stopRepeatedReading(app);
    resetIdentificationLabels(app);
    app.link.begin(ExchangeState::Query);
}

void outputButtonsChanged(App& app) {
    const int old = app.general.selectedOutput;
    // A later test overrides an earlier one, so the lowest pressed output wins.
    int selected = 0;
    for (auto it = kOutButtons.rbegin(); it != kOutButtons.rend(); ++it)
        if (app.model[it->name].down()) selected = it->value;
    setSelectedOutput(app, selected);
    if (selected == old) return;
    stopRepeatedReading(app);
    lampOn(app);
    resetIdentificationLabels(app);
    app.link.begin(ExchangeState::SetOutputStep1);
}

void storeOutputSelector(App& app) {
    stopRepeatedReading(app);
    lampOn(app);
    resetIdentificationLabels(app);
    app.link.begin(ExchangeState::StoreOutputSelector);
}

void switchOffTransportStream(App& app) {
    stopRepeatedReading(app);
    lampOn(app);
    app.link.begin(ExchangeState::TransportStreamOff);
}

void resetDevice(App& app) {
    stopRepeatedReading(app);
    lampOn(app);
    app.link.begin(ExchangeState::Reset);
    app.link.deactivate();  // no reply to a reset is ever received
    app.model["FormQ"].setEnabled(false);
    app.events.publish(events::Outcome::ResetStarted);
    app.model["Panel25"].setColour(kResetLampRed);
}

void finishReset(App& app) {
    clearMemos(app);
    app.model["FormQ"].setEnabled(true);
    app.model["Panel25"].setColour(colours::kLampOff);
    app.events.publish(events::Outcome::ResetFinished);
}

void showNoAnswer(App& app) {
    clearMemos(app);
    app.events.publish(events::Outcome::NoAnswer);
}

bool showIdentity(App& app) {
    if (app.link.replyLength() < frames::identity::kMinimumBytes) {
        app.events.publish(events::Outcome::WrongSize);
        return false;
    }
    const Identity id = decodeIdentity(app.link.reply());
    app.events.publish(events::Outcome::Identified, id);
    const int code = id.typeCode;
    app.model["Label38"].setText(deviceName(app, code));
    Component& type = app.model["Label39"];
    type.setText("Type: KT-" + std::to_string(code) + typeSuffix(code));
    type.setTag(code);
    app.general.deviceTypeCode = code;

    const bool asiOutputs = !id.hasIpOutputs();
    for (const OutButton& b : kOutButtons) app.model[b.name].setVisible(asiOutputs);
    app.model[kOutStore].setVisible(asiOutputs);
    Component& heading = app.model["Label42"];
    heading.setTop(asiOutputs ? 56 : 60);
    heading.setText(asiOutputs ? "Output Selector (ASI version)" : kIpOutputText);

    app.model["Label40"].setText("Serial Number:   " + std::to_string(id.serialNumber));
    const std::string version = std::to_string(id.controllerMajor) + "." + std::to_string(id.controllerMinor);
    app.model["Label43"].setText("KT-Net Controller: " + version);
    app.window.about("Label5").setText("KT-Net Controller:            V " + version);

    // Showing the device's selector is not a click: the selected output stays as the user left it.
    for (const OutButton& b : kOutButtons) app.model[b.name].setAllowAllUp(false);
    bool known = false;
    for (const OutButton& b : kOutButtons)
        if (id.outputSelector == b.value) {
            app.model[b.name].setDown(true);
            known = true;
        }
    if (!known)
        for (const OutButton& b : kOutButtons) {
            app.model[b.name].setAllowAllUp(true);
            app.model[b.name].setDown(false);
        }
    return true;
}

void wireGeneralControls(App& app) {
    ComponentModel& m = app.model;
    m.on("Button9", Event::Click, [&app] { queryDevice(app); });
    for (const OutButton& b : kOutButtons) m.on(b.name, Event::Click, [&app] { outputButtonsChanged(app); });
    m.on(kOutStore, Event::Click, [&app] { storeOutputSelector(app); });
    m.on("Button5", Event::Click, [&app] { switchOffTransportStream(app); });
    m.on("Button11", Event::Click, [&app] { resetDevice(app); });
}

}  // namespace vm
