// The monitoring read cycle: single and repeated reading, the read request and the status reply into the pages.
#pragma once

#include "control/ActivityLamp.h"
#include "control/ChannelState.h"
#include "control/ProgrammingControls.h"
#include "control/ViewSwitch.h"
#include "events/DeviceEvents.h"
#include "events/EventBus.h"
#include "link/DeviceLink.h"
#include "platform/LocaleFormats.h"
#include "platform/Timer.h"
#include "window/MainWindow.h"

namespace vm {

class ReadCycle {
public:
    ReadCycle(MainWindow& window, ChannelState& state, ViewSwitch& view, Programming& programming, DeviceLink& link,
              Timer& repetitionTimer, ActivityLamp& lamp, events::EventBus& events, Locale& locale)
        : window_(window), controls_(window.reading()), state_(state), view_(view), programming_(programming),
          link_(link), repetition_(repetitionTimer), lamp_(lamp), events_(events), locale_(locale) {}

    // Whether status replies are drawn into the pages: off while a panel has just entered programming mode.
    bool statusDisplayEnabled = false;

    void readingModeChanged();  // RadioButton1 and RadioButton2
    void repeatedRead();        // the repetition timer
    void readOrProgram();       // Button10: reads when every panel on screen is read-only, programs otherwise
    // Unchecks "Repetition Time 2 sec", checks "Single", stops the repetition timer and enables Button10: single
    // mode, as a click on "Single" leaves it.
    void stopRepeatedReading();
    void requestStatus();
    // The reading timer after the status reply: checks its length and shows each channel's block on its family's
    // page.
    void showStatusReply();
    // The reading timer with nothing received: every panel on screen redrawn from an all-zero status.
    void showNoStatus();
    // A reading into its channel's page of the reading's family (while the status display is on).
    void showReading(int channel, const events::StatusReadings::value_type& reading);
    // Block `channel` of the reply in the link, decoded as `family`, into that channel's page of `family`.
    void showStatusPage(int channel, Family family);

    // The mode buttons, Button10 and the repetition timer.
    void wire(ComponentModel& model);

private:
    MainWindow& window_;
    ReadingControls& controls_;
    ChannelState& state_;
    ViewSwitch& view_;
    Programming& programming_;
    DeviceLink& link_;
    Timer& repetition_;
    ActivityLamp& lamp_;
    events::EventBus& events_;
    Locale& locale_;
};

// The fields of a panel as a read from the device (and the read-only mode) leaves them before the reply.
void resetPanelForReading(ChannelPanel& panel);

}  // namespace vm
