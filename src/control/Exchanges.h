// The exchange table: for every state of the exchange with the device, the request it sends, the timer that waits
// for the reply, how soon a reply ends the wait, and what the timer does after a reply or after silence.
#pragma once

#include "link/Exchange.h"

#include <vector>

namespace vm {

struct App;

// The table, its handlers bound to `app`.
std::vector<ExchangeStep> exchangeTable(App& app);
// Gives the link its table and its out-of-turn handlers, and the lamp its timer.
void wireExchanges(App& app);

}  // namespace vm
