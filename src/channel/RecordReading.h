// A programming record read back from its 250 bytes: what a demodulator will be told, for showing a programme
// before it is sent. The inverse of the encoder for every field a person sets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vm::record {

struct RecordReading {
    bool qpsk = true;                   // byte 1 holds the QPSK head value; an S2 record carries its clock mode there
    bool programming = false;           // mode 5 or 7; read-only (4 or 6) otherwise
    bool store = false;                 // mode 6 or 7
    bool standby = false;
    std::string name;                   // UTF-8, without the blank padding
    int lnbMHz = 0;
    int ifMHz = 0;
    bool ifBelowLnb = false;            // the channel frequency lies below the LNB frequency
    std::optional<int> channelMHz;      // S2 records carry it; for QPSK it follows from the LNB and the IF
    int symbolRateKsps = 0;
    bool tei = false;
    // QPSK
    int fecSetting = 0;                 // 0..4: 1/2, 2/3, 3/4, 5/6, 7/8; 5: automatic
    bool afc = false;
    // S2
    bool autoSearch = false;
    bool continuousClock = false;
    double oleDate = 0.0;               // when the record was built
};

// Reads a record; bytes missing from a shorter span read as zero.
RecordReading readRecord(std::span<const std::uint8_t> record);

// "1/2" .. "7/8", "auto"; empty for a setting outside the list.
std::string fecSettingName(int setting);

}  // namespace vm::record
