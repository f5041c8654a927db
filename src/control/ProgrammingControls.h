// The channel programming exchange: Enable On, Load Data, Enable Off, started by "Load program to Device" or by a
// channel panel's "Store" button, and the four programming records it sends.
#pragma once

#include "control/ActivityLamp.h"
#include "control/ChannelOps.h"
#include "control/ChannelState.h"
#include "events/EventBus.h"
#include "link/DeviceLink.h"
#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "window/MainWindow.h"

namespace vm {

namespace programming {
constexpr const char* kStoreAborted =
    "Saving process aborted !   Select the programming mode, set the parameters and click Store Button !";
}  // namespace programming

class Programming {
public:
    static constexpr std::size_t kBufferSize = 6400;

    Programming(MainWindow& window, ChannelState& state, ChannelPanels& panels, DeviceLink& link,
                events::EventBus& events, ActivityLamp& lamp, Clock& clock)
        : window_(window), state_(state), panels_(panels), link_(link), events_(events), lamp_(lamp), clock_(clock) {}

    // Rewrites the records of channels 1 to 4 in the programming buffer from the panels on screen and their
    // selected parameter sets, and consumes each panel's store request.
    void buildRecords();
    // Button10 while a panel is in programming mode (its handler has lit the activity lamp already): builds the
    // four records and sends Enable On.
    void start();
    // A reply to Enable On or Load Data: a whole acknowledgement moves on to `next`, anything else is a size error.
    void acknowledged(ExchangeState next);
    // The reply to Enable Off.
    void finished();
    // A channel panel's Store button: programs all four channels and asks the device to keep this channel's
    // settings; refused while the panel is read-only.
    void storeChannel(int ch, Family family);
    // Whether the panel's Store button asked for its settings to be kept with the next programming.
    bool& storeRequested(int ch, Family family) { return state_.selection(family, ch).storeRequested; }

    // The four programming records as Load Data sends them.
    Bytes& buffer() { return buffer_; }
    // Made whole at start-up; released on exit.
    void allocateBuffer() { buffer_.assign(kBufferSize, 0); released_ = false; }
    void releaseBuffer();
    bool bufferReleased() const { return released_; }

    void wire(ComponentModel& model);

private:
    std::uint8_t* recordOf(int ch);
    MainWindow& window_;
    ChannelState& state_;
    ChannelPanels& panels_;
    DeviceLink& link_;
    events::EventBus& events_;
    ActivityLamp& lamp_;
    Clock& clock_;
    Bytes buffer_;
    bool released_ = false;
};

}  // namespace vm
