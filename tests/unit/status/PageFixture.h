// A started application on the fake platform, with helpers to decode one reply through a page.
#pragma once

#include "pages/StatusPages.h"
#include "status/StatusBlock.h"
#include "control/Monitoring.h"
#include "support/TestApp.h"
#include "unit/status/StatusReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::test {

// Colours the pages paint with.
namespace page_colours {
constexpr int kGreen = 2999891, kYellow = 65535, kLampGood = 2158720, kLampBad = 2113784;
constexpr int kField = 14213344, kPink = 16765183;
}  // namespace page_colours

// OLE dates used by the tests.
constexpr double kMarch15Noon = 45000.5;  // 15/03/2023 12:00:00

class PageTest : public ::testing::Test {
protected:
    PageTest() : t(dir.path()) { t.app.start(); }

    Component& c(const std::string& name) { return t[name]; }
    ChannelMemory& record0(int ch) { return t.app.state.channels.at(ch, 0); }
    std::vector<std::string> memo(const std::string& name) { return t[name].lines(); }

    void showQpsk(const StatusReply& r, int ch) {
        r.loadInto(t.app);
        t.app.reading.showStatusPage(ch, Family::Qpsk);
    }
    void showS2(const StatusReply& r, int ch) {
        r.loadInto(t.app);
        t.app.reading.showStatusPage(ch, Family::S2);
    }

    TempFolder dir;
    TestApp t;
};

}  // namespace vm::test
