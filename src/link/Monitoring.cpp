/*
 * Drives the reading of the device's four demodulator blocks. The radio buttons choose single or
 * repeated mode; repeated mode arms Timer2 for a first tick after 200 ms and then every 2000 ms.
 * Each tick sends Read Data with a 300 ms wait on Timer4. Button10 starts programming when any
 * visible panel is not read-only; otherwise it clears the panels and requests a read.
 * statusDispatch decodes a 1032-byte reply into per-channel QPSK or S2 readings, shows them and
 * hands all four to onStatusReadings.
 */
#include "link/Monitoring.h"

#include "device/Programming.h"
#include "link/Frames.h"
#include "link/Requests.h"
#include "link/Transaction.h"
#include "status/StatusBlock.h"
#include "status/StatusPages.h"
#include "ui/App.h"
#include "ui/ViewSwitch.h"
#include "ui/Wiring.h"

#include <vector>

namespace vm {
namespace {

constexpr int kFirstTickMs = 200;
constexpr int kRepetitionMs = 2000;
constexpr int kReadAnswerMs = 300;
constexpr std::size_t kScratchClearBytes = 12800;

constexpr int kGaugeReadOnly = 10;
constexpr int kGaugeBarReadOnly = rgb(140, 140, 255);  // 16747660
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

// Shared by the "Single" click and stopRepeatedReading, so both leave the same state: Timer2 off
// and Button10 usable.
void setSingleMode(App& app) {
    singleButton(app).setChecked(true);
    repetitionButton(app).setChecked(false);
    app.Timer2->setEnabled(false);
    readButton(app).setEnabled(true);
}

// The family is decided per block from the received buffer, so one reply can mix QPSK and S2
// channels.
bool qpskBoardIn(const App& app, int channel) {
    return status::isQpskBlock(status::blockOfReply(app.Socket.RxBuffer, channel));
}

}  // namespace

void resetPanelForReading(ChannelPanel& p) {
    p.nameEdit->setText("");
    p.nameEdit->setColour(colours::kField);
    p.memo->clearLines();
    p.gauge->setProgress(kGaugeReadOnly);
    p.gauge->setBarColour(kGaugeBarReadOnly);
    // Absent boxes are skipped; the ones present are set back to a plain, empty field.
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

// Both radio buttons call this; the repetition button's checked state alone decides the mode.
void Single_Continous(App& app) {
    if (repetitionButton(app).checked()) {
        repetitionButton(app).setChecked(true);
        singleButton(app).setChecked(false);
        // Button10 is disabled while repeated reading runs, so a manual read cannot interleave
        // with timed ones.
        arm(*app.Timer2, kFirstTickMs);
        readButton(app).setEnabled(false);
    } else {
        setSingleMode(app);
    }
}

void stopRepeatedReading(App& app) { setSingleMode(app); }

void T2_Ismetelt_olvasas_kezdodik(App& app) {
    // The first tick comes 200 ms after the switch; setting 2000 ms here spaces every later tick.
    app.Timer2->setInterval(kRepetitionMs);
    lampOn(app);
    sendReadRequest(app);
}

void sendReadRequest(App& app) {
    // CommState 100 marks a Read Data request that is waiting for its answer.
    app.CommState = 100;
    sendRequest(app, requests::readData(), *app.Timer4, kReadAnswerMs);
}

void Read_Write_Single_Gomb(App& app) {
    lampOn(app);
    const std::vector<ChannelPanel*> panels = visiblePanels(app);
    bool allReadOnly = true;
    // With no visible panel, allReadOnly stays true and the button reads rather than programs.
    for (ChannelPanel* p : panels) allReadOnly = allReadOnly && p->readOnly->down();
    if (!allReadOnly) {
        startProgramming(app);
        return;
    }
    for (ChannelPanel* p : panels) resetPanelForReading(*p);
    app.StatusDisplayEnabled = true;
    app.ScratchBuffer.assign(kScratchClearBytes, 0);
    sendReadRequest(app);
}

void statusDispatch(App& app) {
    // Anything other than 32 header bytes plus four 250-byte blocks is reported as a size error
    // and nothing is decoded.
    if (app.Socket.RxLength != frames::kStatusReplyBytes) {
        app.setComment(texts::kSizeError);
        return;
    }
    app.setComment(texts::kComment);
    StatusReadings readings;
    for (int ch = 1; ch <= 4; ++ch) {
        const bool qpsk = qpskBoardIn(app, ch);
        const auto block = status::blockOfReply(app.Socket.RxBuffer, ch);
        if (qpsk) readings[ch - 1] = status::decodeQpskBlock(block);
        else readings[ch - 1] = status::decodeS2Block(block);
        showFamily(app, ch, qpsk ? 1 : 2);
        // DVBS1 and DVBS2 follow channel 1's family only.
        if (ch == 1) {
            app.model["DVBS1"].setChecked(qpsk);
            app.model["DVBS2"].setChecked(!qpsk);
        }
        if (qpsk) ShowQpskStatus(app, ch);
        else ShowS2Status(app, ch);
    }
    // The callback runs after all four panels are shown.
    if (app.onStatusReadings) app.onStatusReadings(readings);
}

void wireMonitoringHandlers(App& app) {
    app.model.on("RadioButton1", Event::Click, [&app] { Single_Continous(app); });
    app.model.on("RadioButton2", Event::Click, [&app] { Single_Continous(app); });
    app.model.on("Button10", Event::Click, [&app] { Read_Write_Single_Gomb(app); });
    app.Timer2->onTimer = [&app] { T2_Ismetelt_olvasas_kezdodik(app); };
}

}  // namespace vm
