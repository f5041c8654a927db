/*
 * Turns one demodulator reading of either family into a compact history Sample. Each family's own
 * fields go into the shared level, quality and BER slots. The link margin is stored as a whole
 * number of hundredths of a dB. The file also cuts a fixed-width Latin-1 channel name down to
 * UTF-8 text and names a family.
 */
#include "history/Sample.h"

#include "platform/Latin1.h"
#include "status/LinkMargin.h"

#include <algorithm>
#include <cmath>

namespace vm::history {
namespace {

// Rounds the margin to hundredths, so 3.456 dB becomes 346. The low end is clamped at -32767
// rather than INT16_MIN, so a measured margin can never be mistaken for kNoMargin.
std::int16_t centiDb(const std::optional<status::LinkMargin>& m) {
    if (!m) return Sample::kNoMargin;
    // Margins beyond +-327 dB are no measurement; they are kept at the ends of the range.
    return static_cast<std::int16_t>(std::clamp(std::lround(m->marginDb * 100.0), -32767L, 32767L));
}

}  // namespace

Sample sampleOf(const status::QpskReading& r, std::int64_t timeMs) {
    Sample s;
    s.timeMs = timeMs;
    s.family = Family::Qpsk;
    s.level = static_cast<float>(r.inputLevel0To255);
    s.quality = static_cast<float>(r.snrDb);
    s.ber = static_cast<float>(r.inputBer);
    s.locked = r.carrierLocked && r.synced;
    s.standby = r.standby;
    s.marginCentiDb = centiDb(status::linkMargin(r));
    return s;
}

Sample sampleOf(const status::S2Reading& r, std::int64_t timeMs) {
    Sample s;
    s.timeMs = timeMs;
    s.family = Family::S2;
    s.level = static_cast<float>(r.inputLevelDbm);
    s.quality = static_cast<float>(r.carrierToNoiseDb);
    s.ber = static_cast<float>(r.bitErrorRate);
    s.locked = r.locked;
    s.standby = r.standby;
    s.marginCentiDb = centiDb(status::linkMargin(r));
    return s;
}

std::string channelName(const std::string& nameLatin1) {
    // When there is no zero byte, find returns npos and the whole text is kept; "News  " followed
    // by a zero byte becomes "News".
    std::string name = nameLatin1.substr(0, nameLatin1.find('\0'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return latin1ToUtf8(name);
}

const char* familyName(Family f) { return f == Family::Qpsk ? "QPSK" : "S2"; }

}  // namespace vm::history
