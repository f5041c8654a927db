// The status pages of both demodulator families: a reading into the channel panel's fields and memo and the About
// box's version line. What the device reports goes into record 0 of the channel's stored sets elsewhere
// (status/ReportedSet.h), by the controller that shows the page.
#pragma once

#include "window/MainWindow.h"
#include "platform/LocaleFormats.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

namespace vm {

struct PageTarget {
    int channel;            // 1..4
    ChannelPanel& panel;    // the family's panel of the channel
    Component& versionLabel;  // AboutBox.Label<channel>
    LocaleFormats locale;
};

void showQpskPage(const status::QpskReading& reading, const PageTarget& target);
void showS2Page(const status::S2Reading& reading, const PageTarget& target);

}  // namespace vm
