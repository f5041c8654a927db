// Identification of the device and its general controls: Query, the Out buttons and their Store, Do not Send TS
// and Reset, and what their replies show.
#pragma once

#include "control/ActivityLamp.h"
#include "control/Monitoring.h"
#include "events/EventBus.h"
#include "link/DeviceLink.h"
#include "window/MainWindow.h"

#include <string>

namespace vm {

// What the user selected and what the device said it is.
struct GeneralState {
    int selectedOutput = 0;  // 0, or the Out button's selector value 1, 2, 4 or 8 (shown as SpeedButton13's tag)
    int deviceTypeCode = 0;  // from the last identification (shown as Label39's tag)
};

class GeneralControls {
public:
    // `settingsFile` is where "Device Name" is looked up; it may change while the program runs.
    GeneralControls(MainWindow& window, DeviceLink& link, events::EventBus& events, ActivityLamp& lamp,
                    ReadCycle& reading, const std::string& settingsFile)
        : window_(window), parts_(window.device()), link_(link), events_(events), lamp_(lamp), reading_(reading),
          settingsFile_(settingsFile) {}

    const GeneralState& state() const { return state_; }

    void query();                     // Button9
    void outputButtonsChanged();      // SpeedButton13..16
    void storeOutputSelector();       // SpeedButton17
    void switchOffTransportStream();  // Button5
    void resetDevice();               // Button11

    // The selected output (0, 1, 2, 4 or 8), also kept in SpeedButton13's tag where the window shows it.
    void setSelectedOutput(int value);

    // Every reply to a general control: the device's identity into the labels, the About box and the Out buttons.
    // A reply too short to hold the identification fields is the size error and shows nothing (false): it would
    // otherwise be read over what the buffer kept of an earlier reply.
    bool showIdentity();
    // The general response timer ran out with nothing received.
    void showNoAnswer();
    // The reset's wait is over.
    void finishReset();
    // "Device Name" lookup in the settings file; "Unknown Device" when missing.
    std::string deviceName(int typeCode) const;

    void wire(ComponentModel& model);

private:
    void resetIdentificationLabels();
    MainWindow& window_;
    DeviceControls& parts_;
    DeviceLink& link_;
    events::EventBus& events_;
    ActivityLamp& lamp_;
    ReadCycle& reading_;
    const std::string& settingsFile_;
    GeneralState state_;
};

}  // namespace vm
