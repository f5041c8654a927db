/*
 * Drives the monitoring read. The two reading-mode radio buttons start or stop a repetition timer,
 * and Button10 either asks the device for status or hands over to programming when a panel on
 * screen is not read-only. A status reply is split into four channel blocks, and each block is
 * decoded as QPSK or S2, stored into record 0 of its channel and drawn on that family's page, but
 * only while statusDisplayEnabled is set. With no reply, the reply buffer is zeroed and every
 * channel's page is redrawn from it. resetPanelForReading sets the emptied fields that both a read
 * and the read-only mode start from.
 */
#include "control/Monitoring.h"

#include "link/Frames.h"
#include "pages/StatusPages.h"
#include "status/ReportedSet.h"
#include "status/StatusBlock.h"

#include <vector>

namespace vm {
namespace {

// The gauge position of a panel waiting for a reading, and the signal caption's left position,
// which programming mode moves elsewhere.
constexpr int kGaugeReadOnly = 10;
constexpr int kSignalLabelLeft = 62;

// The channel panels on screen, in the order QPSK 1..4, S2 1..4.
std::vector<ChannelPanel*> visiblePanels(MainWindow& window) {
    std::vector<ChannelPanel*> out;
    // A panel counts only when its panel component is visible, so the family not shown for a
    // channel is never counted.
    for (Family f : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch)
            if (ChannelPanel& p = window.panel(f, ch); p.panel->visible()) out.push_back(&p);
    return out;
}

// Bundles what a status page draws into: the channel, its panel of the given family, the label
// named "Label" plus the channel number, and the locale's formats.
PageTarget pageTarget(MainWindow& window, Locale& locale, Family family, int channel) {
    return {channel, window.panel(family, channel), window.about("Label" + std::to_string(channel)),
            locale.formats()};
}

}  // namespace

void resetPanelForReading(ChannelPanel& p) {
    p.nameEdit->setText("");
    p.nameEdit->setColour(colours::kField);
    p.memo->clearLines();
    p.gauge->setProgress(kGaugeReadOnly);
    p.gauge->setBarColour(colours::kGaugeBar);
    // Boxes that programming mode turned into lists go back to plain fields; fecBox may be absent,
    // so a null box is skipped.
    for (Component* box : {p.lnbBox, p.freqBox, p.fecBox}) {
        if (!box) continue;
        box->setStyle(BoxStyle::PlainField);
        box->setText("");
    }
    // Resetting the colour also drops the edited marking that a typed but unapplied value leaves.
    for (Component* box : {p.lnbBox, p.freqBox, p.symbolBox}) {
        box->setColour(colours::kField);
        box->setText("");
    }
    if (p.ifLabel) p.ifLabel->setText("Satellite IF Frequency:");
    for (Component* lamp : {p.indicator1, p.indicator2})
        if (lamp) lamp->setColour(colours::kLampOff);
    p.signalLabel->setText("Signal Strength");
    p.signalLabel->setLeft(kSignalLabelLeft);
}

void ReadCycle::readingModeChanged() {
    // Both radio states are set again so the pair stays consistent; the first read is armed after
    // kFirstReadMs, and Button10 stays disabled while repetition runs.
    if (controls_.repetition->checked()) {
        controls_.repetition->setChecked(true);
        controls_.single->setChecked(false);
        arm(repetition_, timing::kFirstReadMs);
        controls_.readOrLoad->setEnabled(false);
    } else {
        stopRepeatedReading();
    }
}

// PanelModes also calls this when a panel mode changes, so a mode switch always falls back to
// single reading.
void ReadCycle::stopRepeatedReading() {
    controls_.single->setChecked(true);
    controls_.repetition->setChecked(false);
    repetition_.setEnabled(false);
    controls_.readOrLoad->setEnabled(true);
}

void ReadCycle::repeatedRead() {
    // After the first tick the timer switches to the regular interval, so only the first read
    // waits kFirstReadMs.
    repetition_.setInterval(timing::kRepetitionMs);
    lamp_.on();
    requestStatus();
}

void ReadCycle::requestStatus() { link_.begin(ExchangeState::ReadRequested); }

void ReadCycle::readOrProgram() {
    lamp_.on();
    const std::vector<ChannelPanel*> panels = visiblePanels(window_);
    bool allReadOnly = true;
    // A single panel on screen that is not read-only is enough to program instead of read.
    for (ChannelPanel* p : panels) allReadOnly = allReadOnly && p->readOnly->down();
    if (!allReadOnly) {
        programming_.start();
        return;
    }
    // Re-enables drawing that a mode change turned off, so the coming reply reaches the pages.
    statusDisplayEnabled = true;
    // The request goes first: nothing of its answer is handled before this handler returns, and a window
    // that holds its painting while the answer is due then shows the cleared panels and the answer at once.
    requestStatus();
    for (ChannelPanel* p : panels) resetPanelForReading(*p);
}

void ReadCycle::showReading(int channel, const events::StatusReadings::value_type& reading) {
    // Channels outside 1..4, and readings that arrive while drawing is off, are dropped before
    // anything is stored.
    if (!statusDisplayEnabled || channel < 1 || channel > 4) return;
    // Record 0 of the channel keeps what the device reports, for the next programming.
    std::visit([this, channel](const auto& r) { status::reportInto(state_.channels.at(channel, 0), r); }, reading);
    // A QPSK reading draws on the channel's QPSK panel; any other reading draws on its S2 panel.
    if (const auto* q = std::get_if<status::QpskReading>(&reading))
        showQpskPage(*q, pageTarget(window_, locale_, Family::Qpsk, channel));
    else showS2Page(std::get<status::S2Reading>(reading), pageTarget(window_, locale_, Family::S2, channel));
}

void ReadCycle::showStatusPage(int channel, Family family) {
    if (!statusDisplayEnabled || channel < 1 || channel > 4) return;
    // The block is decoded as the caller's family, unlike showStatusReply, which asks isQpskBlock.
    const auto block = status::blockOfReply(link_.reply(), channel);
    if (family == Family::Qpsk) showReading(channel, status::decodeQpskBlock(block));
    else showReading(channel, status::decodeS2Block(block));
}

void ReadCycle::showStatusReply() {
    // A reply of any other length is reported and nothing is decoded, so the pages keep what they
    // showed.
    if (link_.replyLength() != frames::kStatusReplyBytes) {
        events_.publish(events::Outcome::WrongSize);
        return;
    }
    events::StatusReadings readings;
    for (int ch = 1; ch <= 4; ++ch) {
        const auto block = status::blockOfReply(link_.reply(), ch);
        // Each block picks its own family, so one reply can mix QPSK and S2 channels; readings
        // index 0..3 holds channels 1..4.
        if (status::isQpskBlock(block)) readings[ch - 1] = status::decodeQpskBlock(block);
        else readings[ch - 1] = status::decodeS2Block(block);
    }
    // The comment line is told first, as the window has always said "Comment:" before filling the panels.
    events_.publishStatus(readings);
    for (int ch = 1; ch <= 4; ++ch) {
        const Family family =
            std::holds_alternative<status::QpskReading>(readings[ch - 1]) ? Family::Qpsk : Family::S2;
        // The panel shown for each channel follows the family the device reported; only channel 1
        // moves the View check marks.
        view_.showFamily(ch, family);
        if (ch == 1) view_.checkView(family);
        showReading(ch, readings[ch - 1]);
    }
}

void ReadCycle::showNoStatus() {
    events_.publish(events::Outcome::NoStatus);
    // The status pages read the whole status reply, so the no-answer redraw must clear all of it.
    link_.zeroReply(frames::kStatusReplyBytes);
    for (int ch = 1; ch <= 4; ++ch) {
        // The family comes from the stored state, since no reply says which one the device has.
        const Family family = state_.familyOf(ch);
        showStatusPage(ch, family);
        window_.panel(family, ch).memo->clearLines();
    }
}

void ReadCycle::wire(ComponentModel& model) {
    model.on("RadioButton1", Event::Click, [this] { readingModeChanged(); });
    model.on("RadioButton2", Event::Click, [this] { readingModeChanged(); });
    model.on("Button10", Event::Click, [this] { readOrProgram(); });
    repetition_.onTimer = [this] { repeatedRead(); };
}

}  // namespace vm
