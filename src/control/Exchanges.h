// The exchange table: for every state of the exchange with the device, the request it sends, the timer that waits
// for the reply, how soon a reply ends the wait, and what the timer does after a reply or after silence.
#pragma once

#include "control/GeneralControls.h"
#include "control/Monitoring.h"
#include "control/ProgrammingControls.h"
#include "events/EventBus.h"
#include "link/DeviceLink.h"
#include "link/Exchange.h"

#include <vector>

namespace vm {

// The owners each row's handlers call.
struct ExchangeOwners {
    GeneralControls& general;
    ReadCycle& reading;
    Programming& programming;
    DeviceLink& link;
    events::EventBus& events;
    MainWindow& window;
};

// The table, its handlers bound to the owners.
std::vector<ExchangeStep> exchangeTable(const ExchangeOwners& owners);
// Gives the link its table and its out-of-turn handlers.
void wireExchanges(const ExchangeOwners& owners);

}  // namespace vm
