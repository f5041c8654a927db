#include "control/ProgrammingControls.h"

#include "channel/ProgramRecord.h"
#include "link/Frames.h"
#include "control/App.h"
#include "control/ChannelOps.h"
#include "control/ActivityLamp.h"

#include <algorithm>

namespace vm {
namespace {

// The record of a channel inside the programming buffer. A released or short buffer is made whole again first, so
// a build never writes past its end.
std::uint8_t* recordOf(App& app, int ch) {
    if (app.programBuffer.size() < record::kRecords * record::kRecordBytes)
        app.programBuffer.resize(App::kProgramBufferSize, 0);
    return app.programBuffer.data() + static_cast<std::size_t>(ch - 1) * record::kRecordBytes;
}

}  // namespace

bool& storeRequested(App& app, int ch, Family family) { return app.selection(family, ch).storeRequested; }

void buildProgramRecords(App& app) {
    const double now = toOleDate(app.platform.clock.now());
    for (int ch = 1; ch <= static_cast<int>(record::kRecords); ++ch) {
        const Family family = familyOf(app, ch);
        const ChannelPanel& p = app.window.panel(family, ch);
        std::uint8_t* r = recordOf(app, ch);
        std::fill(r, r + record::kRecordBytes, 0);

        bool& store = storeRequested(app, ch, family);
        record::RecordHead head;
        head.qpsk = family == Family::Qpsk;
        head.programming = p.programming->down();
        head.store = store;
        head.standby = !p.powerOn->down();
        head.continuousClock = !head.qpsk && p.clockContinuous->checked();
        store = false;
        record::encodeRecordHead(r, head);

        const ChannelMemory& set = app.channels.at(ch, memoryIndex(app, ch, family));
        if (head.qpsk) record::encodeQpskFields(r, set, {p.tei->checked(), p.afc->checked()}, now);
        else record::encodeS2Fields(r, set, {p.tei->checked(), p.autoSearch->checked()}, now);
    }
}

void startProgramming(App& app) {
    buildProgramRecords(app);
    app.link.begin(ExchangeState::EnableOn);
}

void programmingAcknowledged(App& app, ExchangeState next) {
    if (app.link.replyLength() != frames::kProgrammingAckBytes) {
        app.events.publish(events::Outcome::WrongSize);
        return;
    }
    if (next == ExchangeState::LoadData) clearMemos(app);
    // Load Data goes out whole: header, the programming text and the four records.
    app.link.begin(next);
}

void programmingFinished(App& app) {
    app.events.publish(app.link.replyLength() == frames::kProgrammingAckBytes ? events::Outcome::ProgrammingDone
                                                                             : events::Outcome::ProgrammingAborted);
}

void storeChannel(App& app, int ch, Family family) {
    ChannelPanel& panel = app.window.panel(family, ch);
    if (!panel.programming->down()) {
        app.setComment(programming::kStoreAborted);
        return;
    }
    storeRequested(app, ch, family) = true;
    lampOn(app);
    startProgramming(app);
}

void wireProgrammingHandlers(App& app) {
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch)
            app.model.on(panelNames(family, ch).store, Event::Click,
                         [&app, ch, family] { storeChannel(app, ch, family); });
}

}  // namespace vm
