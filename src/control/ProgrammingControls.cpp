/*
 * Builds the four channel records sent to the device and steps the programming exchange through
 * its replies. start fills the records from each channel's panel on screen and its selected memory
 * set, then begins Enable On on the link. Each acknowledgement of the expected length moves the
 * link to the next step, and the memos are cleared before Load Data. A Store button sets a
 * one-shot flag that the next build writes into that channel's head and then clears. The buffer is
 * sized at start-up, released on exit and regrown on demand by recordOf.
 */
#include "control/ProgrammingControls.h"

#include "channel/ProgramRecord.h"
#include "link/Frames.h"

#include <algorithm>

namespace vm {

// The record of a channel inside the programming buffer. A released or short buffer is made whole again first, so
// a build never writes past its end.
std::uint8_t* Programming::recordOf(int ch) {
    // Regrowth fills the buffer to kBufferSize with zeros; channel ch starts at (ch - 1) *
    // kRecordBytes, so channel 1 starts at offset 0.
    if (buffer_.size() < record::kRecords * record::kRecordBytes) buffer_.resize(kBufferSize, 0);
    return buffer_.data() + static_cast<std::size_t>(ch - 1) * record::kRecordBytes;
}

void Programming::releaseBuffer() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    released_ = true;
}

void Programming::buildRecords() {
    // One timestamp is taken for all four records, so they all carry the same time.
    const double now = toOleDate(clock_.now());
    for (int ch = 1; ch <= static_cast<int>(record::kRecords); ++ch) {
        const Family family = state_.familyOf(ch);
        const ChannelPanel& p = window_.panel(family, ch);
        std::uint8_t* r = recordOf(ch);
        // Zeroing first leaves every unset byte at zero, whatever the previous build wrote there.
        std::fill(r, r + record::kRecordBytes, 0);

        bool& store = storeRequested(ch, family);
        record::RecordHead head;
        head.qpsk = family == Family::Qpsk;
        head.programming = p.programming->down();
        head.store = store;
        // Standby means Power On is not down; the continuous clock applies to S2 channels only.
        head.standby = !p.powerOn->down();
        head.continuousClock = !head.qpsk && p.clockContinuous->checked();
        // The request is consumed here, so a store rides with one programming only.
        store = false;
        record::encodeRecordHead(r, head);

        const ChannelMemory& set = state_.channels.at(ch, panels_.memoryIndex(ch, family));
        if (head.qpsk) record::encodeQpskFields(r, set, {p.tei->checked(), p.afc->checked()}, now);
        else record::encodeS2Fields(r, set, {p.tei->checked(), p.autoSearch->checked()}, now);
    }
}

void Programming::start() {
    buildRecords();
    link_.begin(ExchangeState::EnableOn);
}

void Programming::acknowledged(ExchangeState next) {
    if (link_.replyLength() != frames::kProgrammingAckBytes) {
        events_.publish(events::Outcome::WrongSize);
        return;
    }
    if (next == ExchangeState::LoadData) clearMemos(window_);
    // Load Data goes out whole: header, the programming text and the four records.
    link_.begin(next);
}

void Programming::finished() {
    // Any reply length other than a full acknowledgement reports the programming as aborted.
    events_.publish(link_.replyLength() == frames::kProgrammingAckBytes ? events::Outcome::ProgrammingDone
                                                                        : events::Outcome::ProgrammingAborted);
}

void Programming::storeChannel(int ch, Family family) {
    ChannelPanel& panel = window_.panel(family, ch);
    // A read-only panel refuses the store and says so on the comment line; no flag is set and
    // nothing is sent.
    if (!panel.programming->down()) {
        window_.commentLine().setText(programming::kStoreAborted);
        return;
    }
    storeRequested(ch, family) = true;
    lamp_.on();
    start();
}

void Programming::wire(ComponentModel& model) {
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch)
            model.on(panelNames(family, ch).store, Event::Click, [this, ch, family] { storeChannel(ch, family); });
}

}  // namespace vm
