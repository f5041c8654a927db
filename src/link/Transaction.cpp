/*
 * Runs one request at a time against the device. sendRequest clears RxLength, stores and sends the
 * request and arms a response timer. That timer's handler later reads whatever the receive path
 * put into the socket module. Timer1 serves the general controls and Timer4 serves reading and
 * programming, while CommState, shared with the receive path, selects what each handler does with
 * the reply, sometimes sending the next request of a chain. Timer3 only turns the activity lamp
 * off, and wireLinkHandlers must run before any timer fires.
 */
#include "link/Transaction.h"

#include "device/Identification.h"
#include "device/Programming.h"
#include "link/Frames.h"
#include "link/Monitoring.h"
#include "link/Requests.h"
#include "status/StatusPages.h"
#include "ui/App.h"
#include "ui/Wiring.h"

#include <algorithm>
#include <string_view>

namespace vm {
namespace {

constexpr int kLampLit = rgb(64, 224, 32);  // 2154560
// How long each request waits for its reply, unless the receive path shortens the timer.
constexpr int kResponseMs = 300;

bool startsWith(const Bytes& data, std::string_view magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

// Timer1 in CommState 20: the reply to step 1 came, send step 2 with the same selector.
void sendSetOutputStep2(App& app) {
    // Set before sending, so Timer1_csenget_ACK_jott handles the reply to step 2 in case 21
    // instead of starting step 2 again.
    app.CommState = 21;
    // Only the low four bits go out, so a tag of 0x13 sends selector 3.
    const int selected = app.model["SpeedButton13"].tag();  // SelectedOutput
    sendRequest(app, requests::setOutputStep2(static_cast<std::uint8_t>(selected & 0x0F)), *app.Timer1, kResponseMs);
}

// Timer4 with nothing received: every panel is redrawn from an all-zero status.
void redrawWithoutAnswer(App& app) {
    app.setComment(texts::kNoAnswerReading);
    // The status pages read the whole status reply, so the no-answer redraw must clear all of it.
    app.Socket.zeroRxBuffer(frames::kStatusReplyBytes);
    for (int ch = 1; ch <= 4; ++ch) {
        // A demodKindOf value of 1 selects the channel's QPSK panel; any other value selects its
        // S2 panel.
        if (demodKindOf(app, ch) == 1) {
            ShowQpskStatus(app, ch);
            app.window.qpsk(ch).memo->clearLines();
        } else {
            ShowS2Status(app, ch);
            app.window.s2(ch).memo->clearLines();
        }
    }
}

}  // namespace

void lampOn(App& app) {
    app.model["Panel24"].setColour(kLampLit);
    app.Timer3->setEnabled(true);
}

void T3_zoldLEDkialszik(App& app) {
    app.Timer3->setEnabled(false);
    app.model["Panel24"].setColour(colours::kLampOff);
}

void Timer1_csenget_ACK_jott(App& app) {
    // Each handler disables its timer first, so every response timer fires once until sendRequest
    // or arm enables it again.
    app.Timer1->setEnabled(false);
    // State 1 finishes a reset without checking any reply and leaves the socket as it is.
    if (app.CommState == 1) {
        clearMemos(app);
        app.model["FormQ"].setEnabled(true);
        app.model["Panel25"].setColour(colours::kLampOff);
        app.setComment("Reset process finished !");
        return;
    }
    app.Socket.deactivate();
    if (app.Socket.RxLength == 0) {
        clearMemos(app);
        app.setComment(texts::kNoAnswerGeneral);
        return;
    }
    const Bytes& rx = app.Socket.RxBuffer;
    // A KT-Net reply also refreshes the identification. A reply starting with the IP-controller
    // magic skips that step but still reaches the state switch.
    if (startsWith(rx, frames::kMagic)) {
        identificationUpdate(app);
    } else if (!startsWith(rx, frames::kIpControllerMagic)) {
        app.setComment("Unknown Message !");
        return;
    }
    switch (app.CommState) {
    case 10: clearMemos(app); break;
    // Sending step 2 re-arms Timer1, so this handler runs again for the same operation in state
    // 21.
    case 20: sendSetOutputStep2(app); break;
    case 21: app.setComment("Output Selector setting process successfully !"); break;
    case 30: app.setComment("Switched off transport stream transmitting !"); break;
    case 40: app.setComment("Store Output Selector Position process succesfully !"); break;
    default: break;
    }
}

void T4_olvasasiCiklus_kezelo(App& app) {
    app.Timer4->setEnabled(false);
    app.Socket.deactivate();
    if (app.Socket.RxLength == 0) {
        redrawWithoutAnswer(app);
        return;
    }
    // Programming replies are judged only by length: exactly kProgrammingAckBytes counts as an
    // acknowledgment.
    const bool ackLength = app.Socket.RxLength == frames::kProgrammingAckBytes;
    switch (app.CommState) {
    case 101:
        statusDispatch(app);
        break;
    case 200:
        if (ackLength) loadDataStep(app);
        else app.setComment(texts::kSizeError);
        break;
    case 210:
        if (ackLength) {
            // Enable-off is the last programming request, and case 220 judges its reply.
            app.CommState = 220;
            sendRequest(app, requests::enableOff(), *app.Timer4, kResponseMs);
        } else {
            app.setComment(texts::kSizeError);
        }
        break;
    case 220:
        app.setComment(ackLength ? "Device programming process succesfully!" : "Device Programming process aborted !");
        break;
    default:
        break;
    }
}

void clearMemos(App& app) {
    for (int ch = 1; ch <= 4; ++ch) {
        app.window.qpsk(ch).memo->clearLines();
        app.window.s2(ch).memo->clearLines();
    }
}

bool sendTxMessage(App& app) { return app.Socket.send(app.Socket.TxMessage); }

void sendRequest(App& app, Bytes request, Timer& timer, int intervalMs) {
    // Cleared before sending so a reply left from an earlier request cannot pass for this one's.
    app.Socket.RxLength = 0;
    app.Socket.TxMessage = std::move(request);
    sendTxMessage(app);
    arm(timer, intervalMs);
}

void arm(Timer& timer, int intervalMs) {
    // The interval is set before enabling so the timer starts with the new period.
    timer.setInterval(intervalMs);
    timer.setEnabled(true);
}

void wireLinkHandlers(App& app) {
    // The handlers hold app by reference, so App must outlive its timers.
    app.Timer1->onTimer = [&app] { Timer1_csenget_ACK_jott(app); };
    app.Timer3->onTimer = [&app] { T3_zoldLEDkialszik(app); };
    app.Timer4->onTimer = [&app] { T4_olvasasiCiklus_kezelo(app); };
}

}  // namespace vm
