// The status pages of both demodulator families: a reading into the channel panel's fields and memo, record 0 of the
// channel (what the device reports, for the next programming) and the About box's version line.
#pragma once

#include "channel/ChannelTable.h"
#include "model/MainWindow.h"
#include "platform/LocaleFormats.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

namespace vm {

struct PageTarget {
    int channel;            // 1..4
    ChannelPanel& panel;    // the family's panel of the channel
    ChannelMemory& record0;
    Component& versionLabel;  // AboutBox.Label<channel>
    LocaleFormats locale;
};

void showQpskPage(const status::QpskReading& reading, const PageTarget& target);
void showS2Page(const status::S2Reading& reading, const PageTarget& target);

}  // namespace vm
