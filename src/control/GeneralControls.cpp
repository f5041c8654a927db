/*
 * Handles the general buttons: most stop repeated reading, light the activity lamp and clear the
 * identity labels, then begin an exchange on the link. The exchange table later calls
 * showIdentity, showNoAnswer or finishReset. showIdentity decodes the reply into the labels, the
 * About text, the output heading and the Out buttons, publishing Identified or WrongSize on the
 * event bus. The selected output lives in GeneralState and the first Out button's tag, and is read
 * when the set-output requests are built.
 */
#include "control/GeneralControls.h"

#include "device/Identity.h"
#include "link/Frames.h"
#include "platform/Latin1.h"
#include "settings/ProfileFile.h"

#include <array>
#include <string>

namespace vm {
namespace {

constexpr int kResetLampRed = 255;

// The selector value each Out button stands for, in the order of the buttons.
constexpr std::array<std::uint8_t, 4> kOutValues{1, 2, 4, 8};

const char* kIpOutputText = "For configuring the IP Outputs use the\rTQ-3520 Gigabit Ethernet Controller software";


// Codes are matched exactly; e.g. 3460 yields "Type: KT-3460   (FTA)", and an unlisted code adds
// nothing.
std::string typeSuffix(int code) {
    if (code == 3460 || code == 3560) return "   (FTA)";
    if (code == 3461 || code == 3561) return "   (CI)";
    return "";
}

}  // namespace

void GeneralControls::resetIdentificationLabels() {
    parts_.deviceName->setText("");
    parts_.type->setText("Type:");
    parts_.serialNumber->setText("Serial Number:");
    parts_.controller->setText("KT-Net Controller:");
}

// For code 3461 the key looked up under "Device Name" is "KT-3461"; the stored Latin-1 text is
// converted to UTF-8 for the label.
std::string GeneralControls::deviceName(int typeCode) const {
    const std::string raw = readProfileString(settingsFile_, "Device Name", "KT-" + std::to_string(typeCode),
                                              "Unknown Device");
    return latin1ToUtf8(raw);
}

void GeneralControls::setSelectedOutput(int value) {
    state_.selectedOutput = value;
    // The selected output is shown in the tag of the first Out button.
    parts_.outButtons[0]->setTag(value);
}

void GeneralControls::query() {
    reading_.stopRepeatedReading();
    resetIdentificationLabels();
    link_.begin(ExchangeState::Query);
}

// setSelectedOutput runs before the comparison, so the tag always follows the buttons. With Out 2
// and Out 4 both down the loop ends on index 1, selecting 2; with none down it selects 0. An
// unchanged value starts no exchange.
void GeneralControls::outputButtonsChanged() {
    const int old = state_.selectedOutput;
    // A later test overrides an earlier one, so the lowest pressed output wins.
    int selected = 0;
    for (int i = 3; i >= 0; --i)
        if (parts_.outButtons[i]->down()) selected = kOutValues[static_cast<std::size_t>(i)];
    setSelectedOutput(selected);
    if (selected == old) return;
    reading_.stopRepeatedReading();
    lamp_.on();
    resetIdentificationLabels();
    link_.begin(ExchangeState::SetOutputStep1);
}

void GeneralControls::storeOutputSelector() {
    reading_.stopRepeatedReading();
    lamp_.on();
    resetIdentificationLabels();
    link_.begin(ExchangeState::StoreOutputSelector);
}

void GeneralControls::switchOffTransportStream() {
    reading_.stopRepeatedReading();
    lamp_.on();
    link_.begin(ExchangeState::TransportStreamOff);
}

// The link is deactivated right after the reset request is begun. The form stays disabled and the
// reset lamp red until the Reset row's handler calls finishReset.
void GeneralControls::resetDevice() {
    reading_.stopRepeatedReading();
    lamp_.on();
    link_.begin(ExchangeState::Reset);
    link_.deactivate();  // no reply to a reset is ever received
    parts_.form->setEnabled(false);
    events_.publish(events::Outcome::ResetStarted);
    parts_.resetLamp->setColour(kResetLampRed);
}

void GeneralControls::finishReset() {
    clearMemos(window_);
    parts_.form->setEnabled(true);
    parts_.resetLamp->setColour(colours::kLampOff);
    events_.publish(events::Outcome::ResetFinished);
}

void GeneralControls::showNoAnswer() {
    clearMemos(window_);
    events_.publish(events::Outcome::NoAnswer);
}

bool GeneralControls::showIdentity() {
    if (link_.replyLength() < frames::identity::kMinimumBytes) {
        events_.publish(events::Outcome::WrongSize);
        return false;
    }
    const Identity id = decodeIdentity(link_.reply());
    // Identified is published before any label changes, so its listeners, the comment line among
    // them, run first.
    events_.publish(events::Outcome::Identified, id);
    const int code = id.typeCode;
    parts_.deviceName->setText(deviceName(code));
    parts_.type->setText("Type: KT-" + std::to_string(code) + typeSuffix(code));
    parts_.type->setTag(code);
    state_.deviceTypeCode = code;

    // A device with IP outputs hides the four Out buttons and their Store, moves the heading from
    // 56 to 60 and shows the configuration note instead.
    const bool asiOutputs = !id.hasIpOutputs();
    for (Component* b : parts_.outButtons) b->setVisible(asiOutputs);
    parts_.outStore->setVisible(asiOutputs);
    Component& heading = *parts_.outputHeading;
    heading.setTop(asiOutputs ? 56 : 60);
    heading.setText(asiOutputs ? "Output Selector (ASI version)" : kIpOutputText);

    parts_.serialNumber->setText("Serial Number:   " + std::to_string(id.serialNumber));
    const std::string version = std::to_string(id.controllerMajor) + "." + std::to_string(id.controllerMinor);
    parts_.controller->setText("KT-Net Controller: " + version);
    parts_.aboutController->setText("KT-Net Controller:            V " + version);

    // Showing the device's selector is not a click: the selected output stays as the user left it.
    for (Component* b : parts_.outButtons) b->setAllowAllUp(false);
    // Only an exact match presses a button. A selector of 0, or one with several bits such as 3,
    // leaves all four up, with allowAllUp restored so that is a valid state.
    bool known = false;
    for (std::size_t i = 0; i < kOutValues.size(); ++i)
        if (id.outputSelector == kOutValues[i]) {
            parts_.outButtons[i]->setDown(true);
            known = true;
        }
    if (!known)
        for (Component* b : parts_.outButtons) {
            b->setAllowAllUp(true);
            b->setDown(false);
        }
    return true;
}

// All four Out buttons share outputButtonsChanged, which reads the state of every button rather
// than the one clicked.
void GeneralControls::wire(ComponentModel& model) {
    model.on(parts_.query->name(), Event::Click, [this] { query(); });
    for (Component* b : parts_.outButtons) model.on(b->name(), Event::Click, [this] { outputButtonsChanged(); });
    model.on(parts_.outStore->name(), Event::Click, [this] { storeOutputSelector(); });
    model.on(parts_.transportStreamOff->name(), Event::Click, [this] { switchOffTransportStream(); });
    model.on(parts_.reset->name(), Event::Click, [this] { resetDevice(); });
}

}  // namespace vm
