// A started program with no settings file, for the programming record and Store tests.
#pragma once

#include "control/ChannelOps.h"
#include "control/ProgrammingControls.h"
#include "support/TestApp.h"
#include "control/ViewSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::test {

// 10:00 on 8 December 2026, the VirtualClock's start, as a little-endian OLE date.
inline const Bytes kClockStartStamp = {0x55, 0x55, 0x55, 0x55, 0x8D, 0xA3, 0xE6, 0x40};

class RecordTest : public ::testing::Test {
protected:
    RecordTest() { t.app.start(); }

    // Puts the family on screen for the channel and selects parameter set m on that panel.
    ChannelPanel& show(int ch, Family family, int m = 0) {
        t.app.view.showFamily(ch, family);
        ChannelPanel& p = t.app.window.panel(family, ch);
        t.app.panels.setMemoryIndex(ch, family, m);
        return p;
    }
    void programmingMode(ChannelPanel& p) { ASSERT_TRUE(t.app.model.userClick(p.programming->name())); }

    // The record of channel ch as last built.
    Bytes recordOf(int ch) {
        const auto at = t.app.programming.buffer().begin() + (ch - 1) * 250;
        return Bytes(at, at + 250);
    }
    Bytes build(int ch) {
        t.app.programming.buildRecords();
        return recordOf(ch);
    }
    static Bytes slice(const Bytes& r, std::size_t at, std::size_t n) {
        return Bytes(r.begin() + static_cast<std::ptrdiff_t>(at), r.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    static Bytes padded(const std::string& text) {
        Bytes b = bytesOf(text);
        b.resize(50, ' ');
        return b;
    }

    TempFolder dir;
    TestApp t{dir.path()};
};

}  // namespace vm::test
