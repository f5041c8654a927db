// The KT-Net requests, byte for byte.
#pragma once

#include "platform/Bytes.h"

#include <cstdint>

namespace vm::requests {

Bytes query();
Bytes reset(int deviceTypeCode);     // KT-Net form below 3520, DDToIP form from 3520
Bytes setOutputStep1(std::uint8_t s);
Bytes setOutputStep2(std::uint8_t s);
Bytes storeOutputSelector();
Bytes doNotSendTs(int deviceTypeCode);
Bytes readData();
Bytes enableOn();
Bytes loadDataHeader();              // the 18-byte header
Bytes loadData(const Bytes& programBuffer);  // 1042 bytes: header, text, records 1..4
Bytes enableOff();

}  // namespace vm::requests
