#include "link/Requests.h"

namespace vm::requests {

Bytes query() { return {}; }
Bytes reset(int) { return {}; }
Bytes setOutputStep1(std::uint8_t) { return {}; }
Bytes setOutputStep2(std::uint8_t) { return {}; }
Bytes storeOutputSelector() { return {}; }
Bytes doNotSendTs(int) { return {}; }
Bytes readData() { return {}; }
Bytes enableOn() { return {}; }
Bytes loadDataHeader() { return {}; }
Bytes loadData(const Bytes&) { return {}; }
Bytes enableOff() { return {}; }

}  // namespace vm::requests
