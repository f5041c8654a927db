#include "control/Exchanges.h"

#include "link/Requests.h"
#include "control/ActivityLamp.h"
#include "control/App.h"
#include "control/GeneralControls.h"
#include "control/Monitoring.h"
#include "control/ProgrammingControls.h"

namespace vm {
namespace {

std::uint8_t selectorBits(const App& app) { return static_cast<std::uint8_t>(app.general.selectedOutput & 0x0F); }

}  // namespace

std::vector<ExchangeStep> exchangeTable(App& app) {
    using enum ExchangeState;
    using timing::kReplyDelayMs;
    constexpr ResponseTimer kGeneral = ResponseTimer::General;
    constexpr ResponseTimer kReading = ResponseTimer::Reading;
    auto general = [&app](void (*then)(App&)) {
        return [&app, then] {
            if (showIdentity(app) && then) then(app);
        };
    };
    const auto noAnswer = [&app] { showNoAnswer(app); };
    const auto noStatus = [&app] { showNoStatus(app); };

    // state, timer, request, response time, accepts a reply, reply delay, state after a reply, reply, silence
    return {
        {Reset, kGeneral, [&app] { return requests::reset(app.general.deviceTypeCode); }, timing::kResetMs, false, 0,
         Idle, [&app] { finishReset(app); }, [&app] { finishReset(app); }},
        {Query, kGeneral, [] { return requests::query(); }, timing::kResponseMs, true, 0, Idle,
         general(clearMemos), noAnswer},
        {SetOutputStep1, kGeneral, [&app] { return requests::setOutputStep1(selectorBits(app)); },
         timing::kResponseMs, true, kReplyDelayMs, Idle, general([](App& a) { a.link.begin(SetOutputStep2); }),
         noAnswer},
        {SetOutputStep2, kGeneral, [&app] { return requests::setOutputStep2(selectorBits(app)); },
         timing::kResponseMs, true, 0, Idle,
         general([](App& a) { a.events.publish(events::Outcome::OutputSelected); }), noAnswer},
        {TransportStreamOff, kGeneral, [&app] { return requests::doNotSendTs(app.general.deviceTypeCode); },
         timing::kResponseMs, true, 0, Idle,
         general([](App& a) { a.events.publish(events::Outcome::TransportStreamOff); }), noAnswer},
        {StoreOutputSelector, kGeneral, [] { return requests::storeOutputSelector(); }, timing::kResponseMs, true, 0,
         Idle, general([](App& a) { a.events.publish(events::Outcome::SelectorStored); }),
         noAnswer},
        {ReadRequested, kReading, [] { return requests::readData(); }, timing::kResponseMs, true, kReplyDelayMs,
         StatusArrived, nullptr, noStatus},
        {StatusArrived, kReading, nullptr, timing::kResponseMs, false, 0, Idle, [&app] { showStatusReply(app); },
         noStatus},
        {EnableOn, kReading, [] { return requests::enableOn(); }, timing::kResponseMs, true, kReplyDelayMs, Idle,
         [&app] { programmingAcknowledged(app, LoadData); }, noStatus},
        {LoadData, kReading, [&app] { return requests::loadData(app.programBuffer); }, timing::kResponseMs, true,
         kReplyDelayMs, Idle, [&app] { programmingAcknowledged(app, EnableOff); }, noStatus},
        {EnableOff, kReading, [] { return requests::enableOff(); }, timing::kResponseMs, true, kReplyDelayMs, Idle,
         [&app] { programmingFinished(app); }, noStatus},
    };
}

void wireExchanges(App& app) {
    app.link.setSteps(exchangeTable(app));
    // A timer that runs out while the other one's exchange is under way.
    app.link.setOutOfTurn(ResponseTimer::General, [&app] { showIdentity(app); }, [&app] { showNoAnswer(app); });
    app.link.setOutOfTurn(ResponseTimer::Reading, nullptr, [&app] { showNoStatus(app); });
    app.lampTimer->onTimer = [&app] { lampOff(app); };
}

}  // namespace vm
