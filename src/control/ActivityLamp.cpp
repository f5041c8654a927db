#include "control/ActivityLamp.h"

#include "control/App.h"

namespace vm {
namespace {

constexpr int kLampLit = rgb(64, 224, 32);  // 2154560

}  // namespace

void lampOn(App& app) {
    app.model["Panel24"].setColour(kLampLit);
    app.lampTimer->setEnabled(true);
}

void lampOff(App& app) {
    app.lampTimer->setEnabled(false);
    app.model["Panel24"].setColour(colours::kLampOff);
}

void clearMemos(App& app) {
    for (int ch = 1; ch <= 4; ++ch) {
        app.window.qpsk(ch).memo->clearLines();
        app.window.s2(ch).memo->clearLines();
    }
}

}  // namespace vm
