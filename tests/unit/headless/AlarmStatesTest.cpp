// The window and the headless programs feed the alarm policy from two decoders of one reply; both must tell it
// the same lock, power and margin, or the same device would raise different alarms in the window and the exporter.
#include "alarms/ReadingStates.h"
#include "headless/AlarmFeed.h"
#include "sim/SimDevice.h"
#include "status/StatusBlock.h"

#include <gtest/gtest.h>

#include <functional>

namespace vm {
namespace {

TEST(AlarmStates, WindowAndHeadlessDecodersAgree) {
    const std::function<void(sim::Slot&)> changes[] = {
        [](sim::Slot&) {},
        [](sim::Slot& s) { s.signal = false; },
        [](sim::Slot& s) { s.standby = true; },
        [](sim::Slot& s) { s.shortFrame = true; },  // no reference figure: margin unknown
        [](sim::Slot& s) { s.standard = 0; },       // DVB-S on an S2 board
        [](sim::Slot& s) { s.qpskSnrTenths = 31; s.cnTenths = 31; },
    };
    for (std::size_t c = 0; c < std::size(changes); ++c) {
        sim::SimDevice device;
        for (sim::Slot& slot : device.boards) changes[c](slot);
        const Bytes reply = device.statusReply();
        events::StatusReadings readings;
        for (int ch = 1; ch <= 4; ++ch) {
            const auto block = status::blockOfReply(reply, ch);
            if (status::isQpskBlock(block)) readings[ch - 1] = status::decodeQpskBlock(block);
            else readings[ch - 1] = status::decodeS2Block(block);
        }
        const auto window = alarms::demodStates(readings);
        const auto headless = headless::demodStates(headless::decodeStatusReply(reply));
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("change " + std::to_string(c) + ", channel " + std::to_string(i + 1));
            EXPECT_EQ(window[i].powerOn, headless[i].powerOn);
            EXPECT_EQ(window[i].locked, headless[i].locked);
            EXPECT_EQ(window[i].marginDb, headless[i].marginDb);
        }
    }
}

}  // namespace
}  // namespace vm
