/*
 * Turns a raw status reply into the report's model. decodeStatusReply reads the identity, then
 * checks each demodulator block with isQpskBlock. It decodes the block with the QPSK or S2 decoder
 * and maps the result into the common DemodReading. The family-specific fields end up in shared
 * ones, with units noted in the header. The remaining functions format identity fields and the ASI
 * output selector for display.
 */
#include "headless/Reading.h"

#include "link/Frames.h"
#include "platform/Latin1.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"
#include "status/StatusBlock.h"
#include "status/StatusLayout.h"
#include "status/StatusTables.h"

#include <span>

namespace vm::headless {
namespace {

// Indexed by the numeric value of status::S2Standard; unknown values give "".
constexpr std::array<const char*, 4> kStandards{"DVB-S", "DVB-S2", "DSS", "TURBOCODE"};
// Indexed by the numeric value of the S2 modulation; used only for DVB-S2.
constexpr std::array<const char*, 4> kModulations{"QPSK", "8PSK", "16APSK", "32APSK"};

template <std::size_t N>
std::string nameOf(const std::array<const char*, N>& table, int code) {
    // Negative codes or codes at or past N give an empty string instead of reading outside the
    // table.
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)] : "";
}

std::string fraction(const status::CodeRateFraction& f) {
    return std::to_string(f.numerator) + "/" + std::to_string(f.denominator);
}

// The channel name as sent: 50 Latin-1 bytes, blank or zero padded.
std::string channelName(const std::string& latin1) {
    // Cut at the first NUL, then trailing blanks are dropped: "ABC  " followed by NULs becomes
    // "ABC".
    std::size_t end = latin1.find('\0');
    if (end == std::string::npos) end = latin1.size();
    while (end > 0 && latin1[end - 1] == ' ') --end;
    return latin1ToUtf8(latin1.substr(0, end));
}

// "QPSK  3/4" -> "3/4"; nothing for codes outside the table.
std::string modcodRate(int modcod) {
    // Code 0 and codes past the table give "".
    if (modcod < 1 || modcod >= static_cast<int>(status::kS2Modcods.size())) return "";
    const std::string_view text = status::kS2Modcods[static_cast<std::size_t>(modcod)];
    // Keeps the text after the last space. With no space, rfind's npos + 1 wraps to 0 and the
    // whole entry is kept.
    return std::string(text.substr(text.rfind(' ') + 1));
}

DemodReading fromQpsk(int channel, const status::QpskReading& q) {
    DemodReading d;
    d.channel = channel;
    d.family = Family::Qpsk;
    d.powerOn = !q.standby;
    // Locked only when the carrier is found and frame sync is reached.
    d.locked = q.carrierLocked && q.synced;
    d.inputLevelRaw = q.inputLevel0To255;
    d.cnDb = q.snrDb;
    d.ber = q.inputBer;
    d.standard = "DVB-S";
    d.modulation = "QPSK";
    // codeRate stays empty when the board reports no code rate.
    if (q.codeRate) d.codeRate = fraction(*q.codeRate);
    d.symbolRateKsps = q.symbolRateKsps;
    d.name = channelName(q.nameLatin1);
    d.lnbMHz = q.lnbMHz;
    d.ifMHz = q.ifMHz;
    d.fecSetting = q.fecSetting;
    d.margin = status::linkMargin(q);
    return d;
}

DemodReading fromS2(int channel, const status::S2Reading& s) {
    DemodReading d;
    d.channel = channel;
    d.family = Family::S2;
    d.powerOn = !s.standby;
    d.locked = s.locked;
    d.inputLevelDbm = s.inputLevelDbm;
    d.inputLevelRaw = s.inputLevelDbm;
    d.cnDb = s.carrierToNoiseDb;
    d.ber = s.bitErrorRate;
    d.standard = nameOf(kStandards, static_cast<int>(s.standard));
    // Only DVB-S2 carries a modulation code; DVB-S, DSS and turbo-code carriers are reported as
    // QPSK.
    d.modulation = s.standard == status::S2Standard::DvbS2 ? nameOf(kModulations, static_cast<int>(s.modulation))
                                                           : std::string("QPSK");
    // DVB-S2 takes the rate from the MODCOD table. The other standards take it from the DVB-S code
    // rate, when present.
    if (s.standard == status::S2Standard::DvbS2) d.codeRate = modcodRate(s.modcod);
    else if (s.dvbsCodeRate) d.codeRate = fraction(*s.dvbsCodeRate);
    d.symbolRateKsps = s.symbolRateKsps;
    d.name = channelName(s.nameLatin1);
    d.lnbMHz = s.lnbMHz;
    d.ifMHz = s.ifMHz;
    // fecSetting is never set for S2 boards, so it stays empty.
    d.margin = status::linkMargin(s);
    return d;
}

}  // namespace

const char* familyName(Family family) { return family == Family::Qpsk ? "qpsk" : "s2"; }

StatusReading decodeStatusReply(const Bytes& reply) {
    StatusReading r;
    r.identity = decodeIdentity(reply);
    // Channel ch fills demods[ch - 1]; each block's own content decides its family, not the
    // settings file.
    for (int ch = 1; ch <= static_cast<int>(frames::kBlocks); ++ch) {
        const std::span<const std::uint8_t> block = status::blockOfReply(reply, ch);
        DemodReading& d = r.demods[static_cast<std::size_t>(ch - 1)];
        d = status::isQpskBlock(block) ? fromQpsk(ch, status::decodeQpskBlock(block))
                                       : fromS2(ch, status::decodeS2Block(block));
    }
    return r;
}

std::string typeName(const Identity& identity) { return "KT-" + std::to_string(identity.typeCode); }

std::string controllerVersion(const Identity& identity) {
    return std::to_string(identity.controllerMajor) + "." + std::to_string(identity.controllerMinor);
}

// The selector is one bit per output (1, 2, 4, 8). Zero, combined bits such as 3, or any other
// value give 0.
int outputNumber(std::uint8_t selector) {
    switch (selector) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    default: return 0;
    }
}

}  // namespace vm::headless
