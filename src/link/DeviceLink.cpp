/*
 * Runs one request-reply exchange with the device at a time over a datagram socket, driven by a
 * table of ExchangeSteps keyed by state. begin finds the step, sends its request and arms that
 * step's timer. receive filters datagrams by magic and source, stores an accepted reply and can
 * shorten the timer. timerExpired closes the socket and calls the reply or silence handler: the
 * step's own handler when the expiring timer is the step's timer, otherwise the out-of-turn pair.
 * create must run first; until then activate reports an error and every send fails.
 */
#include "link/DeviceLink.h"

#include "link/Frames.h"
#include "link/ReplyCheck.h"

#include <algorithm>

namespace vm {
namespace {

// Slot 0 of outOfTurn_ belongs to the general timer and slot 1 to the reading timer.
std::size_t indexOf(ResponseTimer timer) { return timer == ResponseTimer::General ? 0 : 1; }

}  // namespace

void arm(Timer& timer, int intervalMs) {
    timer.setInterval(intervalMs);
    timer.setEnabled(true);
}

DeviceLink::DeviceLink(Network& network, std::unique_ptr<Timer> generalTimer, std::unique_ptr<Timer> readingTimer)
    : network_(network), generalTimer_(std::move(generalTimer)), readingTimer_(std::move(readingTimer)) {
    // Only the intervals are set here; neither timer is enabled until begin or arm enables it.
    generalTimer_->setInterval(timing::kResponseMs);
    readingTimer_->setInterval(timing::kReadingTimerIdleMs);
    generalTimer_->onTimer = [this] { timerExpired(ResponseTimer::General); };
    readingTimer_->onTimer = [this] { timerExpired(ResponseTimer::Reading); };
}

DeviceLink::~DeviceLink() {
    // Both timers are stopped and their callbacks dropped before the socket closes, so an expiry
    // can no longer reach this object through the captured pointer.
    for (Timer* t : {generalTimer_.get(), readingTimer_.get()}) {
        t->setEnabled(false);
        t->onTimer = nullptr;
    }
    deactivate();
}

void DeviceLink::create() {
    reply_.assign(kReplyBufferSize, 0);
    replyLength_ = 0;
    // The socket is bound locally on the device's command port.
    localPort = commandPort;
    socket_ = network_.createSocket();
    socket_->onDatagram = [this](const Datagram& d) { receive(d); };
}

void DeviceLink::setSteps(std::vector<ExchangeStep> steps) { steps_ = std::move(steps); }

void DeviceLink::setOutOfTurn(ResponseTimer timer, std::function<void()> onReply, std::function<void()> onSilence) {
    outOfTurn_[indexOf(timer)] = {std::move(onReply), std::move(onSilence)};
}

// A linear search: when two steps share a state, the first one wins; nullptr when none matches.
const ExchangeStep* DeviceLink::stepOf(ExchangeState state) const {
    for (const ExchangeStep& s : steps_)
        if (s.state == state) return &s;
    return nullptr;
}

void DeviceLink::begin(ExchangeState state) {
    state_ = state;
    const ExchangeStep* step = stepOf(state);
    // A state without a step is still recorded, but nothing is sent and no timer is armed.
    if (!step) return;
    replyLength_ = 0;
    // A step without a request counts as not sent, so onReplyExpected stays quiet while the timer
    // still runs.
    const bool sent = step->request && send(step->request());
    arm(timer(step->timer), step->responseMs);
    if (sent && step->replyDelayMs > 0 && onReplyExpected) onReplyExpected();
}

bool DeviceLink::activate(std::string* error) {
    if (!socket_) {
        if (error) *error = "command socket not created";
        return false;
    }
    return socket_->bind("", localPort, error);
}

void DeviceLink::deactivate() {
    if (socket_) socket_->close();
}

bool DeviceLink::active() const { return socket_ && socket_->isBound(); }

bool DeviceLink::send(const Bytes& datagram) {
    std::string error;
    // Recorded before sending, so receive checks replies against the address this request went to,
    // even if deviceAddress changes later.
    pendingAddress = deviceAddress;
    // Whatever is still waiting on an open socket came before this request and cannot be its reply.
    if (const int stale = socket_ && socket_->isBound() ? socket_->discardPending() : 0; stale > 0 && onDiscard)
        onDiscard(std::to_string(stale) + " datagram(s) from before the request discarded");
    // The socket is closed each time a timer expires, so it is bound again here for each request.
    if (!activate(&error) || !socket_->sendTo(datagram, deviceAddress, commandPort, &error)) {
        if (onSendFailed) onSendFailed();
        return false;
    }
    return true;
}

void DeviceLink::storeReply(const Bytes& data) {
    // The buffer only grows; bytes past replyLength_ keep whatever an earlier reply left there.
    if (reply_.size() < data.size()) reply_.resize(data.size(), 0);
    std::copy(data.begin(), data.end(), reply_.begin());
    replyLength_ = data.size();
}

void DeviceLink::receive(const Datagram& d) {
    // Datagrams without the magic, and oversize ones, are dropped without an onDiscard line.
    if (!replies::hasKtNetMagic(d.data) || d.oversizeLength) return;
    // Anything else on the network that speaks KT-Net (or our own request looped back to us) must not pass for
    // the device's reply.
    if (!replies::fromDevice(d, pendingAddress, commandPort)) {
        if (onDiscard)
            onDiscard("reply from " + d.sourceAddress + ":" + std::to_string(d.sourcePort) + " discarded: not the device's " +
                      pendingAddress + ":" + std::to_string(commandPort));
        return;
    }
    const ExchangeStep* step = stepOf(state_);
    // Without a step, or when the step refuses replies, replyLength_ stays unchanged and the
    // datagram is lost.
    if (!step || !step->acceptsReply) return;

    storeReply(d.data);
    if (step->afterReply != ExchangeState::Idle) state_ = step->afterReply;
    // With a response of 300 ms and a replyDelayMs of 20, the timer's interval becomes 20 once the
    // reply is in.
    if (step->replyDelayMs > 0) timer(step->timer).setInterval(step->replyDelayMs);
}

void DeviceLink::zeroReply(std::size_t count) {
    if (reply_.size() < count) reply_.resize(count, 0);
    std::fill(reply_.begin(), reply_.begin() + static_cast<std::ptrdiff_t>(count), 0);
}

void DeviceLink::timerExpired(ResponseTimer which) {
    timer(which).setEnabled(false);
    deactivate();
    const ExchangeStep* step = stepOf(state_);
    // Example: the state's step waits on the reading timer but the general timer expires, so the
    // general slot's out-of-turn handler runs.
    const bool inTurn = step && step->timer == which;
    const OutOfTurn& other = outOfTurn_[indexOf(which)];
    const std::function<void()>& handler =
        replyLength_ == 0 ? (inTurn ? step->onSilence : other.onSilence) : (inTurn ? step->onReply : other.onReply);
    if (handler) handler();
    // A handler may start the next step and re-arm a timer; onWaitOver is then skipped.
    if (onWaitOver && !generalTimer_->enabled() && !readingTimer_->enabled()) onWaitOver();
}

}  // namespace vm
