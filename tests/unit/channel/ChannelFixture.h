// A started application with no settings file, for the channel parameter tests.
#pragma once

#include "control/ChannelOps.h"
#include "support/TestApp.h"
#include "control/ViewSwitch.h"

#include <gtest/gtest.h>

namespace vm::test {

class ChannelTest : public ::testing::Test {
protected:
    ChannelTest() { t.app.start(); }

    ChannelMemory& record(int ch, int m) { return t.app.state.channels.at(ch, m); }
    // Puts the channel's given family on screen and selects record m on that panel.
    ChannelPanel& showRecord(int ch, Family family, int m) {
        t.app.view.showFamily(ch, family);
        ChannelPanel& p = t.app.window.panel(family, ch);
        t.app.panels.setMemoryIndex(ch, family, m);
        return p;
    }

    TempFolder dir;
    TestApp t{dir.path()};
};

}  // namespace vm::test
