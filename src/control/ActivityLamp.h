// The activity lamp that lights for each request and goes out on its own timer.
#pragma once

#include "platform/Timer.h"
#include "window/Component.h"

namespace vm {

class ActivityLamp {
public:
    // Takes the timer's handler.
    ActivityLamp(Component& lamp, Timer& timer);

    void on();   // Panel24 lit, the lamp timer started
    void off();  // the lamp timer: Panel24 unlit

private:
    Component& lamp_;
    Timer& timer_;
};

}  // namespace vm
