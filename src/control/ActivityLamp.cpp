/*
 * Lights the lamp on each call to on() and lets its timer turn it off. The constructor replaces
 * the timer's handler with off().
 */
#include "control/ActivityLamp.h"

#include "window/MainWindow.h"

namespace vm {
namespace {

constexpr int kLampLit = rgb(64, 224, 32);  // 2154560

}  // namespace

ActivityLamp::ActivityLamp(Component& lamp, Timer& timer) : lamp_(lamp), timer_(timer) {
    timer_.onTimer = [this] { off(); };
}

void ActivityLamp::on() {
    lamp_.setColour(kLampLit);
    timer_.setEnabled(true);
}

void ActivityLamp::off() {
    // The timer is disabled, so it fires only once for each on().
    timer_.setEnabled(false);
    lamp_.setColour(colours::kLampOff);
}

}  // namespace vm
