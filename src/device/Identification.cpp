/*
 * Handles the device's general controls and its identification reply. Each button handler stops
 * repeated reading, sets CommState and sends one request with Timer1 armed for 300 ms. Reset is
 * the exception: it sends directly and then waits 5 s with the form disabled. identificationUpdate
 * decodes a reply and writes its type, serial number, controller version and output selector to
 * the labels, the About dialog and the Out buttons. SelectedOutput, the output the user last
 * chose, is held in the first Out button's tag.
 */
#include "device/Identification.h"

#include "device/Identity.h"
#include "device/Programming.h"
#include "link/Monitoring.h"
#include "link/Requests.h"
#include "link/Transaction.h"
#include "platform/Latin1.h"
#include "settings/ProfileFile.h"
#include "ui/App.h"
#include "ui/Wiring.h"

#include <array>
#include <string>

namespace vm {
namespace {

constexpr int kResponseMs = 300;
constexpr int kResetMs = 5000;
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

// SelectedOutput is kept in the tag of the first Out button.
Component& selectedOutputHolder(App& app) { return app.model["SpeedButton13"]; }

// Blanks the device name and restores the bare captions, so old values are not left on screen
// while a request is pending.
void resetIdentificationLabels(App& app) {
    app.model["Label38"].setText("");
    app.model["Label39"].setText("Type:");
    app.model["Label40"].setText("Serial Number:");
    app.model["Label43"].setText("KT-Net Controller:");
}

std::string typeSuffix(int code) {
    // For example, code 3561 makes Label39 read "Type: KT-3561   (CI)", while a code not listed
    // here gets no suffix.
    if (code == 3460 || code == 3560) return "   (FTA)";
    if (code == 3461 || code == 3561) return "   (CI)";
    return "";
}

}  // namespace

std::string deviceName(App& app, int typeCode) {
    // The name is looked up in section "Device Name" under a key made of "KT-" and the code, for
    // example "KT-3460". The file's Latin-1 text is converted to UTF-8 for the labels.
    const std::string raw = readProfileString(app.SettingsFile, "Device Name", "KT-" + std::to_string(typeCode),
                                              "Unknown Device");
    return latin1ToUtf8(raw);
}

void Query_gomb(App& app) {
    app.CommState = 10;
    stopRepeatedReading(app);
    resetIdentificationLabels(app);
    sendRequest(app, requests::query(), *app.Timer1, kResponseMs);
}

void Output_Selector_gombok_valtoznak(App& app) {
    Component& holder = selectedOutputHolder(app);
    const int old = holder.tag();
    // A later test overrides an earlier one, so the lowest pressed output wins.
    int selected = 0;
    // With buttons 2 and 4 both down, the reverse loop assigns 4 and then 2, so 2 is kept.
    for (auto it = kOutButtons.rbegin(); it != kOutButtons.rend(); ++it)
        if (app.model[it->name].down()) selected = it->value;
    holder.setTag(selected);
    // An unchanged choice sends nothing. With no button down, selected is 0, and that is still
    // sent when the old value was nonzero.
    if (selected == old) return;
    stopRepeatedReading(app);
    lampOn(app);
    app.CommState = 20;
    resetIdentificationLabels(app);
    sendRequest(app, requests::setOutputStep1(static_cast<std::uint8_t>(selected & 0x0F)), *app.Timer1, kResponseMs);
}

void Store_Output_Selector_gomb(App& app) {
    stopRepeatedReading(app);
    lampOn(app);
    app.CommState = 40;
    resetIdentificationLabels(app);
    sendRequest(app, requests::storeOutputSelector(), *app.Timer1, kResponseMs);
}

void TS_off_Gomb(App& app) {
    app.CommState = 30;
    stopRepeatedReading(app);
    lampOn(app);
    sendRequest(app, requests::doNotSendTs(app.DeviceTypeCode), *app.Timer1, kResponseMs);
}

void Reset_Gomb(App& app) {
    app.CommState = 1;
    stopRepeatedReading(app);
    lampOn(app);
    // The receive length is cleared and the message goes out directly rather than through
    // sendRequest, because no reply is awaited. Timer1 then runs for 5000 ms while the form is
    // disabled and the lamp shows red.
    app.Socket.RxLength = 0;
    app.Socket.TxMessage = requests::reset(app.DeviceTypeCode);
    sendTxMessage(app);
    app.Socket.deactivate();  // no reply to a reset is ever received
    app.Timer1->setInterval(kResetMs);
    app.model["FormQ"].setEnabled(false);
    app.setComment("Connection brake ... OK !");
    app.model["Panel25"].setColour(kResetLampRed);
    // Timer1 is enabled only after its interval and the window state are set.
    app.Timer1->setEnabled(true);
}

void identificationUpdate(App& app) {
    const Identity id = decodeIdentity(app.Socket.RxBuffer);
    app.setComment(texts::kComment);
    const int code = id.typeCode;
    app.model["Label38"].setText(deviceName(app, code));
    Component& type = app.model["Label39"];
    type.setText("Type: KT-" + std::to_string(code) + typeSuffix(code));
    type.setTag(code);
    app.DeviceTypeCode = code;

    // Types at or above frames::kIpOutputTypeCode have IP outputs. For them the four Out buttons
    // and their Store button are hidden, and the heading moves from 56 to 60 and refers to
    // separate software.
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

    // Showing the device's selector is not a click: SelectedOutput stays as the user left it.
    const std::uint8_t selector = id.outputSelector;
    // Every button is first made to keep one pressed. Only if the selector matches none of 1, 2, 4
    // or 8 (for example 0 or 3) may they all be up, and all are then released.
    for (const OutButton& b : kOutButtons) app.model[b.name].setAllowAllUp(false);
    bool known = false;
    for (const OutButton& b : kOutButtons)
        if (selector == b.value) {
            app.model[b.name].setDown(true);
            known = true;
        }
    if (!known)
        for (const OutButton& b : kOutButtons) {
            app.model[b.name].setAllowAllUp(true);
            app.model[b.name].setDown(false);
        }
}

void wireDeviceHandlers(App& app) {
    ComponentModel& m = app.model;
    m.on("Button9", Event::Click, [&app] { Query_gomb(app); });
    // The four Out buttons share one handler, which reads every button's state itself.
    for (const OutButton& b : kOutButtons) m.on(b.name, Event::Click, [&app] { Output_Selector_gombok_valtoznak(app); });
    m.on(kOutStore, Event::Click, [&app] { Store_Output_Selector_gomb(app); });
    m.on("Button5", Event::Click, [&app] { TS_off_Gomb(app); });
    m.on("Button11", Event::Click, [&app] { Reset_Gomb(app); });
    // The eight channel-panel Store buttons are bound here as well.
    wireProgrammingHandlers(app);
}

}  // namespace vm
