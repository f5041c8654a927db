/*
 * Builds the link's step table, one row per exchange state: its request builder, response timer,
 * wait time, whether a reply is accepted, the delay after a reply, the next state, and the reply
 * and silence handlers. General-control rows pass a reply through showIdentity first, and only a
 * reply long enough to decode runs the follow-up. Output selection is two steps, step 1's reply
 * beginning step 2. Reading goes ReadRequested then StatusArrived, and programming chains
 * EnableOn, LoadData and EnableOff through Programming. wireExchanges installs the table plus
 * handlers for a timer expiring while the other timer's exchange is under way.
 */
#include "control/Exchanges.h"

#include "link/Requests.h"

namespace vm {

// StatusArrived sends no request: it is the state after a ReadRequested reply, and its reply
// handler shows the status. Reset accepts no reply and runs both its handlers into finishReset.
std::vector<ExchangeStep> exchangeTable(const ExchangeOwners& o) {
    using enum ExchangeState;
    using timing::kReplyDelayMs;
    // The returned lambdas keep references to the owners, so the owners must outlive the table the
    // link holds.
    constexpr ResponseTimer kGeneral = ResponseTimer::General;
    constexpr ResponseTimer kReading = ResponseTimer::Reading;
    GeneralControls& general = o.general;
    ReadCycle& reading = o.reading;
    Programming& programming = o.programming;
    DeviceLink& link = o.link;
    events::EventBus& events = o.events;
    MainWindow& window = o.window;
    // A reply to a general control shows the identity first; only a whole one goes on.
    auto identified = [&general](std::function<void()> then) {
        return [&general, then = std::move(then)] {
            if (general.showIdentity() && then) then();
        };
    };
    auto publish = [&events](events::Outcome outcome) { return [&events, outcome] { events.publish(outcome); }; };
    // Read when the request is built, so the current selection is sent; only the low four bits
    // pass, e.g. 8 gives 0x08 and 0 gives 0.
    auto selectorBits = [&general] { return static_cast<std::uint8_t>(general.state().selectedOutput & 0x0F); };
    const auto noAnswer = [&general] { general.showNoAnswer(); };
    const auto noStatus = [&reading] { reading.showNoStatus(); };

    // state, timer, request, response time, accepts a reply, reply delay, state after a reply, reply, silence
    return {
        {Reset, kGeneral, [&general] { return requests::reset(general.state().deviceTypeCode); }, timing::kResetMs,
         false, 0, Idle, [&general] { general.finishReset(); }, [&general] { general.finishReset(); }},
        {Query, kGeneral, [] { return requests::query(); }, timing::kResponseMs, true, 0, Idle,
         identified([&window] { clearMemos(window); }), noAnswer},
        {SetOutputStep1, kGeneral, [selectorBits] { return requests::setOutputStep1(selectorBits()); },
         timing::kResponseMs, true, kReplyDelayMs, Idle, identified([&link] { link.begin(SetOutputStep2); }),
         noAnswer},
        {SetOutputStep2, kGeneral, [selectorBits] { return requests::setOutputStep2(selectorBits()); },
         timing::kResponseMs, true, 0, Idle, identified(publish(events::Outcome::OutputSelected)), noAnswer},
        {TransportStreamOff, kGeneral, [&general] { return requests::doNotSendTs(general.state().deviceTypeCode); },
         timing::kResponseMs, true, 0, Idle, identified(publish(events::Outcome::TransportStreamOff)), noAnswer},
        {StoreOutputSelector, kGeneral, [] { return requests::storeOutputSelector(); }, timing::kResponseMs, true, 0,
         Idle, identified(publish(events::Outcome::SelectorStored)), noAnswer},
        {ReadRequested, kReading, [] { return requests::readData(); }, timing::kResponseMs, true, kReplyDelayMs,
         StatusArrived, nullptr, noStatus},
        {StatusArrived, kReading, nullptr, timing::kResponseMs, false, 0, Idle, [&reading] { reading.showStatusReply(); },
         noStatus},
        {EnableOn, kReading, [] { return requests::enableOn(); }, timing::kResponseMs, true, kReplyDelayMs, Idle,
         [&programming] { programming.acknowledged(LoadData); }, noStatus},
        {LoadData, kReading, [&programming] { return requests::loadData(programming.buffer()); }, timing::kResponseMs,
         true, kReplyDelayMs, Idle, [&programming] { programming.acknowledged(EnableOff); }, noStatus},
        {EnableOff, kReading, [] { return requests::enableOff(); }, timing::kResponseMs, true, kReplyDelayMs, Idle,
         [&programming] { programming.finished(); }, noStatus},
    };
}

void wireExchanges(const ExchangeOwners& o) {
    o.link.setSteps(exchangeTable(o));
    // A timer that runs out while the other one's exchange is under way.
    GeneralControls& general = o.general;
    ReadCycle& reading = o.reading;
    // A general timeout during a reading exchange still shows the identity on a reply, with
    // showIdentity's result ignored, or the no-answer state on silence.
    o.link.setOutOfTurn(ResponseTimer::General, [&general] { general.showIdentity(); },
                        [&general] { general.showNoAnswer(); });
    // A reading timeout out of turn has no reply handler; only silence is reported.
    o.link.setOutOfTurn(ResponseTimer::Reading, nullptr, [&reading] { reading.showNoStatus(); });
}

}  // namespace vm
