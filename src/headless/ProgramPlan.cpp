/*
 * Builds the Load Data records for every channel from a by-value copy of the stored settings, so
 * the IF written into it never reaches the caller. Each channel picks a stored set: the choice's
 * memory for programmed channels, else the file's own selection. Programmed channels get their IF
 * computed into that set and checked for warnings. Then the record head and the family's fields
 * are encoded into that channel's slice of records. The plan also keeps each channel's family, set
 * and programmed flag.
 */
#include "headless/ProgramPlan.h"

#include "channel/Frequencies.h"
#include "channel/ProgramRecord.h"
#include "channel/RecordLayout.h"

#include <cstddef>

namespace vm::headless {
namespace {

// Prefix such as "channel 2 (set 3): ".
std::string where(int ch, int set) { return "channel " + std::to_string(ch) + " (set " + std::to_string(set) + "): "; }

// Formats a limit pair as "lowest..highest".
std::string range(const channel::NumberLimits& l) { return std::to_string(l.lowest) + ".." + std::to_string(l.highest); }

// The panel accepts only numbers in these ranges when they are typed; a file may hold anything.
void warnOfValues(int ch, int set, Family family, const ChannelMemory& m, std::vector<std::string>& warnings) {
    const std::string at = where(ch, set);
    if (!channel::kFrequencyLimits.holds(m.InputFrequency))
        warnings.push_back(at + "channel frequency " + std::to_string(m.InputFrequency) + " MHz is outside " +
                           range(channel::kFrequencyLimits) + " MHz");
    // The user LNB frequency is checked only when the selector picks the user LNB.
    if (m.LnbSelector == channel::kUserLnbSelector && !channel::kLnbLimits.holds(m.UserLnbFrequency))
        warnings.push_back(at + "user LNB frequency " + std::to_string(m.UserLnbFrequency) + " MHz is outside " +
                           range(channel::kLnbLimits) + " MHz");
    // lnbFrequency gives nothing for a selector outside 0..4; the record then carries 0 MHz.
    if (!channel::lnbFrequency(m))
        warnings.push_back(at + "LNB selector " + std::to_string(m.LnbSelector) + " is none of 0..4; LNB 0 MHz is sent");
    if (!channel::kSymbolRateLimits.holds(m.SymbolRate))
        warnings.push_back(at + "symbol rate " + std::to_string(m.SymbolRate) + " kS/s is outside " +
                           range(channel::kSymbolRateLimits) + " kS/s");
    // Only QPSK records carry a FEC selector; values outside 0..5 go out as Auto.
    if (family == Family::Qpsk && (m.FecSelector < 0 || m.FecSelector > 5))
        warnings.push_back(at + "FEC selector " + std::to_string(m.FecSelector) + " is none of 0..5; Auto is sent");
    // Checks the IF that planProgramming wrote just before this call, not the one stored in the
    // file.
    if (!channel::ifInRange(m.IfFrequency))
        warnings.push_back(at + "satellite IF " + std::to_string(m.IfFrequency) + " MHz is outside " +
                           std::to_string(channel::kIfLowest) + ".." + std::to_string(channel::kIfHighest) +
                           " MHz: change the channel frequency or the LNB frequency");
}

}  // namespace

ProgramPlan planProgramming(StoredSettings settings, const ProgramChoice& choice, double oleDate) {
    ProgramPlan plan;
    // One zero-filled buffer; channel ch's record starts at (ch - 1) * kRecordBytes.
    plan.records.assign(record::kRecords * record::kRecordBytes, 0);
    for (int ch = 1; ch <= static_cast<int>(record::kRecords); ++ch) {
        const std::size_t i = static_cast<std::size_t>(ch - 1);
        const Family family = settings.families[i];
        const bool programmed = choice.programs(ch);
        // A memory in the choice overrides only programmed channels; the others keep the file's
        // set.
        const int set = programmed && choice.memory ? *choice.memory : settings.memoryIndex[i];
        // A reference into the local copy, so the IF written below is what gets encoded.
        ChannelMemory& m = settings.channels.at(ch, set);
        // A panel switched to programming mode shows its set and computes its IF; a read-only panel's set goes
        // as it stands.
        if (programmed) {
            // Computed before encoding and before warnOfValues, so both see the new IF and its
            // sign.
            const channel::IfResult ifResult = channel::computeIf(m);
            m.IfFrequency = ifResult.frequency;
            m.IfNegative = ifResult.negative ? 1 : 0;
            warnOfValues(ch, set, family, m, plan.warnings);
        }
        plan.families[i] = family;
        plan.set[i] = set;
        plan.programmed[i] = programmed;

        std::uint8_t* r = plan.records.data() + i * record::kRecordBytes;
        record::RecordHead head;
        head.qpsk = family == Family::Qpsk;
        head.programming = programmed;
        // Storing is requested only on programmed channels, and only when the choice asks for it.
        head.store = programmed && choice.store;
        head.continuousClock = true;
        record::encodeRecordHead(r, head);
        // Every record carries the same oleDate. QPSK records get TEI and AFC on, S2 records TEI
        // and automatic search on.
        if (head.qpsk) record::encodeQpskFields(r, m, {.tei = true, .afc = true}, oleDate);
        else record::encodeS2Fields(r, m, {.tei = true, .autoSearch = true}, oleDate);
    }
    return plan;
}

}  // namespace vm::headless
