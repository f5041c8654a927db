#include "control/Monitoring.h"

#include "link/Frames.h"
#include "pages/StatusPages.h"
#include "status/ReportedSet.h"
#include "status/StatusBlock.h"
#include "control/App.h"
#include "control/ActivityLamp.h"
#include "control/ProgrammingControls.h"
#include "control/ViewSwitch.h"
#include "control/Wiring.h"

#include <vector>

namespace vm {
namespace {

constexpr int kGaugeReadOnly = 10;
constexpr int kSignalLabelLeft = 62;

Component& repetitionButton(App& app) { return app.model["RadioButton1"]; }
Component& singleButton(App& app) { return app.model["RadioButton2"]; }
Component& readButton(App& app) { return app.model["Button10"]; }

// The channel panels on screen, in the order QPSK 1..4, S2 1..4.
std::vector<ChannelPanel*> visiblePanels(App& app) {
    std::vector<ChannelPanel*> out;
    for (Family f : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch)
            if (ChannelPanel& p = app.window.panel(f, ch); p.panel->visible()) out.push_back(&p);
    return out;
}

void setSingleMode(App& app) {
    singleButton(app).setChecked(true);
    repetitionButton(app).setChecked(false);
    app.repetitionTimer->setEnabled(false);
    readButton(app).setEnabled(true);
}

PageTarget pageTarget(App& app, Family family, int channel) {
    return {channel, app.window.panel(family, channel), app.window.about("Label" + std::to_string(channel)),
            app.platform.locale.formats()};
}

}  // namespace

void resetPanelForReading(ChannelPanel& p) {
    p.nameEdit->setText("");
    p.nameEdit->setColour(colours::kField);
    p.memo->clearLines();
    p.gauge->setProgress(kGaugeReadOnly);
    p.gauge->setBarColour(colours::kGaugeBar);
    for (Component* box : {p.lnbBox, p.freqBox, p.fecBox}) {
        if (!box) continue;
        box->setStyle(BoxStyle::PlainField);
        box->setText("");
    }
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

void readingModeChanged(App& app) {
    if (repetitionButton(app).checked()) {
        repetitionButton(app).setChecked(true);
        singleButton(app).setChecked(false);
        arm(*app.repetitionTimer, timing::kFirstReadMs);
        readButton(app).setEnabled(false);
    } else {
        setSingleMode(app);
    }
}

void stopRepeatedReading(App& app) { setSingleMode(app); }

void repeatedRead(App& app) {
    app.repetitionTimer->setInterval(timing::kRepetitionMs);
    lampOn(app);
    requestStatus(app);
}

void requestStatus(App& app) { app.link.begin(ExchangeState::ReadRequested); }

void readOrProgram(App& app) {
    lampOn(app);
    const std::vector<ChannelPanel*> panels = visiblePanels(app);
    bool allReadOnly = true;
    for (ChannelPanel* p : panels) allReadOnly = allReadOnly && p->readOnly->down();
    if (!allReadOnly) {
        startProgramming(app);
        return;
    }
    app.statusDisplayEnabled = true;
    // The request goes first: nothing of its answer is handled before this handler returns, and a window
    // that holds its painting while the answer is due then shows the cleared panels and the answer at once.
    requestStatus(app);
    for (ChannelPanel* p : panels) resetPanelForReading(*p);
}

void showReading(App& app, int channel, const StatusReadings::value_type& reading) {
    if (!app.statusDisplayEnabled || channel < 1 || channel > 4) return;
    // Record 0 of the channel keeps what the device reports, for the next programming.
    std::visit([&app, channel](const auto& r) { status::reportInto(app.channels.at(channel, 0), r); }, reading);
    if (const auto* q = std::get_if<status::QpskReading>(&reading)) showQpskPage(*q, pageTarget(app, Family::Qpsk, channel));
    else showS2Page(std::get<status::S2Reading>(reading), pageTarget(app, Family::S2, channel));
}

void showStatusPage(App& app, int channel, Family family) {
    if (!app.statusDisplayEnabled || channel < 1 || channel > 4) return;
    const auto block = status::blockOfReply(app.link.reply(), channel);
    if (family == Family::Qpsk) showReading(app, channel, status::decodeQpskBlock(block));
    else showReading(app, channel, status::decodeS2Block(block));
}

void showStatusReply(App& app) {
    if (app.link.replyLength() != frames::kStatusReplyBytes) {
        app.events.publish(events::Outcome::WrongSize);
        return;
    }
    StatusReadings readings;
    for (int ch = 1; ch <= 4; ++ch) {
        const auto block = status::blockOfReply(app.link.reply(), ch);
        if (status::isQpskBlock(block)) readings[ch - 1] = status::decodeQpskBlock(block);
        else readings[ch - 1] = status::decodeS2Block(block);
    }
    // The comment line is told first, as the window has always said "Comment:" before filling the panels.
    app.events.publishStatus(readings);
    for (int ch = 1; ch <= 4; ++ch) {
        const bool qpsk = std::holds_alternative<status::QpskReading>(readings[ch - 1]);
        showFamily(app, ch, qpsk ? Family::Qpsk : Family::S2);
        if (ch == 1) {
            app.model["DVBS1"].setChecked(qpsk);
            app.model["DVBS2"].setChecked(!qpsk);
        }
        showReading(app, ch, readings[ch - 1]);
    }
}

void showNoStatus(App& app) {
    app.events.publish(events::Outcome::NoStatus);
    // The status pages read the whole status reply, so the no-answer redraw must clear all of it.
    app.link.zeroReply(frames::kStatusReplyBytes);
    for (int ch = 1; ch <= 4; ++ch) {
        const Family family = familyOf(app, ch);
        showStatusPage(app, ch, family);
        app.window.panel(family, ch).memo->clearLines();
    }
}

void wireMonitoringHandlers(App& app) {
    app.model.on("RadioButton1", Event::Click, [&app] { readingModeChanged(app); });
    app.model.on("RadioButton2", Event::Click, [&app] { readingModeChanged(app); });
    app.model.on("Button10", Event::Click, [&app] { readOrProgram(app); });
    app.repetitionTimer->onTimer = [&app] { repeatedRead(app); };
}

}  // namespace vm
