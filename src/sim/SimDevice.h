// The simulated rack device: its identity, output selector and four demodulator boards, and how it
// answers each KT-Net request. No sockets and no time here; the Simulator puts it on a network.
#pragma once

#include "channel/Family.h"
#include "link/Frames.h"
#include "platform/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vm::sim {

using SlotFamily = Family;

enum class RequestKind {
    Query, Reset, SetOutputStep1, SetOutputStep2, StoreSelector, DoNotSendTs,
    ReadData, EnableOn, LoadData, EnableOff, Unknown,
};
constexpr std::size_t kRequestKinds = static_cast<std::size_t>(RequestKind::Unknown) + 1;

// Short names, also used on the command line ("query", "read-data"...).
const char* requestName(RequestKind kind);
bool requestFromName(const std::string& name, RequestKind* kind);

// Which request a datagram is, from its magic and code bytes; anything else is Unknown.
RequestKind classify(const Bytes& datagram);

constexpr std::size_t kNameBytes = frames::kNameBytes;
constexpr std::size_t kBlockBytes = frames::kBlockBytes;
constexpr std::size_t kStatusReplyBytes = frames::kStatusReplyBytes;
constexpr std::size_t kAckBytes = frames::kProgrammingAckBytes;
constexpr std::size_t kLoadDataBytes = frames::kLoadDataBytes;

// One demodulator board: what was programmed into it and what it receives.
struct Slot {
    SlotFamily family = SlotFamily::Qpsk;

    // Programmed by Load Data records.
    bool standby = false;
    std::uint16_t lnbMHz = 10600;
    std::uint16_t ifMHz = 1400;
    std::uint16_t symbolRateKs = 27500;
    std::uint16_t inputMHz = 12000;  // channel frequency (S2 records carry it)
    bool ifInverted = false;
    bool afc = true;                 // QPSK
    bool tei = false;
    int fecSetting = 5;              // QPSK: 0..4 fixed code rate, 5 automatic
    bool autoSearch = true;          // S2
    bool clockContinuous = true;     // S2
    std::array<std::uint8_t, kNameBytes> name{};
    std::array<std::uint8_t, 8> programmedAt{};  // OLE date, little-endian binary64, as sent

    // Reception.
    bool signal = true;
    int qpskLevel = 40;          // signed input level byte
    int qpskSnrTenths = 85;      // dB x 10
    int qpskDetectedFec = 2;     // code rate found by the automatic search, as fecSetting (3/4)
    std::uint16_t inputBerCount = 3, berBeforeRsCount = 41, uncorrectedPackets = 0;
    int standard = 1;            // S2: 0 DVB-S, 1 DVB-S2, 2 DSS, 3 TURBOCODE
    int modcod = 7;              // S2: DVB-S2 modcod 1..17 (QPSK 3/4)
    int dvbsCodeRate = 2;        // S2: 0..7 for 1/2 .. 8/9 (3/4)
    bool pilots = true;
    bool shortFrame = false;
    int rollOff = 0;             // 0: 0,35  1: 0,25  2: 0,20
    int levelDbm = -38;
    int cnTenths = 123;
    std::int32_t berE7 = 153;    // bit error ratio x 10^7
    bool rfInverted = false;
    int ifOffsetKHz = -125;      // tuning offset of the actual IF
    int symbolRateOffset = 3;    // S/s

    std::uint8_t hardwareVersion = 0x21;  // S2 family mark: high nibble major, low nibble minor
    std::uint8_t firmwareMajor = 1, firmwareMinor = 6;

    void setName(const std::string& text);  // first 50 bytes, padded with blanks
    std::string nameText() const;           // without the trailing blanks
};

// Locked when powered, receiving, and tuned into the satellite IF band at a usable symbol rate.
bool locked(const Slot& slot);

Bytes qpskStatusBlock(const Slot& slot);
Bytes s2StatusBlock(const Slot& slot);
// Applies one 250-byte programming record to the slot of its family; false when the record does
// not program (read-only mode) or does not fit the slot's family.
bool applyProgrammingRecord(Slot& slot, const std::uint8_t* record, bool* store);

struct DeviceIdentity {
    int typeCode = 3460;
    int serial = 1234;
    int versionMajor = 2, versionMinor = 7;
};

class SimDevice {
public:
    explicit SimDevice(std::array<SlotFamily, 4> families = {SlotFamily::Qpsk, SlotFamily::Qpsk,
                                                             SlotFamily::S2, SlotFamily::S2},
                       DeviceIdentity identity = {});

    struct Answer {
        RequestKind kind = RequestKind::Unknown;
        Bytes reply;         // empty: nothing is sent
        bool reset = false;  // the device goes silent while it restarts
    };
    // Acts on one request and builds its reply.
    Answer handle(const Bytes& request);

    Bytes identificationReply(std::uint8_t code1, std::uint8_t code2) const;
    Bytes statusReply() const;
    // What a restart does: the stored slot settings and output selector come back.
    void restart();

    DeviceIdentity identity;
    std::uint8_t outputSelector = 1;  // 1, 2, 4 or 8; 0 for none
    std::uint8_t storedSelector = 1;
    bool transportStreamOn = true;
    bool programmingEnabled = false;
    std::array<Slot, 4> boards;
    std::array<Slot, 4> storedBoards;
    int recordsApplied = 0;
    int loadsRefused = 0;  // Load Data without Enable On, or of the wrong length

private:
    void loadRecords(const Bytes& request);
};

}  // namespace vm::sim
