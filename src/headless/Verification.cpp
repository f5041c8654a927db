/*
 * Checks what a device reports after programming. For each programmed channel, it reads back the
 * fields of the record that was sent from the plan. It compares them with the board's status,
 * within one unit for frequencies and symbol rate. The FEC setting is compared only on QPSK, and
 * lock is checked. The problems found are joined into one line per channel.
 */
#include "headless/Verification.h"

#include "channel/RecordLayout.h"
#include "channel/RecordReading.h"

#include <cstdlib>
#include <span>

namespace vm::headless {
namespace {

// The device reports whole MHz and kS/s of its own rounding; one unit either way is the same setting.
constexpr int kReportingPrecision = 1;

void compare(std::vector<std::string>& out, const char* what, int sent, int reported, const char* unit) {
    // Sent 1200, reported 1201 passes. Reported 1202 adds "IF 1200 MHz sent, 1202 MHz reported".
    if (std::abs(sent - reported) <= kReportingPrecision) return;
    out.push_back(std::string(what) + " " + std::to_string(sent) + " " + unit + " sent, " + std::to_string(reported) +
                  " " + unit + " reported");
}

}  // namespace

std::vector<std::string> programmeDifferences(const ProgramPlan& plan, const StatusReading& reading) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < reading.demods.size(); ++i) {
        // Also skips a channel whose record slice would lie past the end of plan.records.
        if (!plan.programmed[i] || plan.records.size() < (i + 1) * record::kRecordBytes) continue;
        const record::RecordReading sent =
            record::readRecord(std::span<const std::uint8_t>(plan.records).subspan(i * record::kRecordBytes, record::kRecordBytes));
        const DemodReading& now = reading.demods[i];
        std::vector<std::string> problems;
        compare(problems, "LNB", sent.lnbMHz, now.lnbMHz, "MHz");
        compare(problems, "IF", sent.ifMHz, now.ifMHz, "MHz");
        compare(problems, "symbol rate", sent.symbolRateKsps, now.symbolRateKsps, "kS/s");
        // Compared exactly, and only when the record is QPSK and the board reports a FEC setting.
        if (sent.qpsk && now.fecSetting && *now.fecSetting != sent.fecSetting)
            problems.push_back("FEC " + record::fecSettingName(sent.fecSetting) + " sent, " +
                               (record::fecSettingName(*now.fecSetting).empty() ? std::to_string(*now.fecSetting)
                                                                                : record::fecSettingName(*now.fecSetting)) +
                               " reported");
        if (!now.locked) problems.push_back("not locked");
        if (problems.empty()) continue;
        std::string line = "channel " + std::to_string(i + 1) + ": ";
        // Example: "channel 2: symbol rate 27500 kS/s sent, 22000 kS/s reported, not locked".
        for (std::size_t p = 0; p < problems.size(); ++p) line += (p ? ", " : "") + problems[p];
        lines.push_back(line);
    }
    return lines;
}

}  // namespace vm::headless
