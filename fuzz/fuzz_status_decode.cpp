// The pure status decoders of both families on a status reply of any length, and the number formats of what
// they decode in every locale. A block cut short decodes as if the missing bytes were zero.
#include "FuzzCommon.h"
#include "Locales.h"

#include "link/Frames.h"
#include "status/NumberFormat.h"
#include "status/S2Reading.h"

#include <cmath>
#include <cstring>

namespace vm {
namespace {

// Compares the raw bytes rather than using ==, so a NaN matches a NaN with the same bits, which ==
// never does, while 0.0 and -0.0 count as different.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Field-by-field equality of two QPSK readings; the date goes through sameBits so that a NaN date
// decoded from both blocks still counts as equal.
bool same(const status::QpskReading& a, const status::QpskReading& b) {
    return a.standby == b.standby && a.carrierLocked == b.carrierLocked && a.synced == b.synced &&
           a.inputLevel0To255 == b.inputLevel0To255 && a.inputBerCount == b.inputBerCount &&
           a.berBeforeRsCount == b.berBeforeRsCount && a.uncorrectedPackets == b.uncorrectedPackets &&
           a.snrReading == b.snrReading && a.fecSetting == b.fecSetting && a.foundRateCode == b.foundRateCode &&
           a.codeRate == b.codeRate && a.ifMHz == b.ifMHz && a.symbolRateKsps == b.symbolRateKsps &&
           a.lnbMHz == b.lnbMHz && a.firmwareMajor == b.firmwareMajor && a.firmwareMinor == b.firmwareMinor &&
           a.nameLatin1 == b.nameLatin1 && sameBits(a.programmedOleDate, b.programmedOleDate);
}

bool same(const status::S2Reading& a, const status::S2Reading& b) {
    return a.standby == b.standby && a.locked == b.locked && a.lnbMHz == b.lnbMHz && a.ifMHz == b.ifMHz &&
           a.symbolRateKsps == b.symbolRateKsps && a.standard == b.standard && a.modulation == b.modulation &&
           a.inputLevelDbm == b.inputLevelDbm && a.errorRateE7 == b.errorRateE7 && a.actualIfKHz == b.actualIfKHz &&
           a.actualSymbolRateSps == b.actualSymbolRateSps && a.modcod == b.modcod &&
           a.dvbsCodeRateCode == b.dvbsCodeRateCode && a.rollOff == b.rollOff && a.pilots == b.pilots &&
           a.firmwareMajor == b.firmwareMajor && a.errorStatus == b.errorStatus && a.nameLatin1 == b.nameLatin1 &&
           sameBits(a.programmedOleDate, b.programmedOleDate);
}

// An absent rate passes; a present one must be a proper fraction strictly between 0 and 1, so 3/4
// passes while 4/4 or 0/2 fails.
void checkCodeRate(const std::optional<status::CodeRateFraction>& r) {
    if (r) fuzz::check(r->numerator > 0 && r->denominator > r->numerator, "a code rate that is no fraction below 1");
}

}  // namespace
}  // namespace vm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    fuzz::Input in(data, size);
    // The locale takes its bytes first, so the reply is made of whatever input is left.
    const LocaleFormats locale = fuzz::localeFrom(in);
    // The reply may be shorter than a full status reply, even empty, so blocks past its end are
    // cut short or missing.
    const Bytes reply = in.bytes(frames::kStatusReplyBytes);

    for (int ch = 1; ch <= 4; ++ch) {
        const std::size_t at = frames::blockOffset(ch);
        // With the reply ending 10 bytes past the block's offset, have is 10; with it ending at or
        // before the offset, have is 0.
        const std::size_t have = reply.size() > at ? std::min(reply.size() - at, frames::kBlockBytes) : 0;
        // Clamping the start to the reply's size keeps the pointer at most one past the end, so an
        // empty span never points beyond the buffer.
        const std::span<const std::uint8_t> part(reply.data() + std::min(at, reply.size()), have);
        // The same bytes zero-padded to a full block; decoding the cut and the padded block must
        // agree field for field.
        Bytes whole(frames::kBlockBytes, 0);
        std::copy(part.begin(), part.end(), whole.begin());

        const status::QpskReading q = status::decodeQpskBlock(part);
        fuzz::check(same(q, status::decodeQpskBlock(whole)), "a short QPSK block does not read as zero-filled");
        fuzz::check(q.inputLevel0To255 >= 0 && q.inputLevel0To255 <= 255, "QPSK level outside 0..255");
        fuzz::check(q.nameLatin1.size() == frames::kNameBytes, "QPSK name is not 50 bytes");
        checkCodeRate(q.codeRate);
        // Formatting results are not checked: these calls run only so that a crash or sanitizer
        // report on odd values shows up.
        numfmt::scientific(q.inputBer, locale);
        numfmt::scientific(q.berBeforeRs, locale);
        numfmt::oneDecimal(q.snrDb, locale);
        numfmt::oneDecimal(status::qpskSnrDb(q.snrReading), locale);

        const status::S2Reading s = status::decodeS2Block(part);
        fuzz::check(same(s, status::decodeS2Block(whole)), "a short S2 block does not read as zero-filled");
        fuzz::check(s.nameLatin1.size() == frames::kNameBytes, "S2 name is not 50 bytes");
        checkCodeRate(s.dvbsCodeRate);
        numfmt::scientific(s.bitErrorRate, locale);
        numfmt::oneDecimal(s.carrierToNoiseDb, locale);
        // A rate is checked and formatted only when the decoder gives one.
        if (const auto rate = status::transportBitRate(s)) {
            fuzz::check(std::isfinite(*rate), "a transport bit rate that is no number");
            numfmt::grouped(*rate, locale);
        }
        // Called with any decoded modulation value, its result unused.
        status::s2FrameSymbols(s.modulation);
    }
    return 0;
}
