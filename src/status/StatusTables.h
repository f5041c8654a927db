// The code tables of both status pages as data: FEC texts, code rates, modcods, standards, modulations, roll-offs
// and error statuses, each looked up with a fallback for codes outside the table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vm::status {

// QPSK, a fixed code rate (FEC setting 0..4).
inline constexpr std::array<std::string_view, 5> kQpskManualFec{
    "      Man  1/2", "      Man  2/3", "      Man  3/4", "      Man  5/6", "      Man  7/8"};
// QPSK, the code rate the automatic FEC found (status flag bits 0..2 = 0..4); 5..7 are errors.
inline constexpr std::array<std::string_view, 5> kQpskAutoFec{
    "     Auto 2/3", "     Auto 3/4", "     Auto 5/6", "     Auto 7/8", "     Auto 1/2"};
inline constexpr std::string_view kQpskAutoError = " Auto - Error";
inline constexpr std::string_view kQpskFecSettingError = "FEC pgm - Error";
inline constexpr std::string_view kQpskSearchMode = "  Search Mode";

inline constexpr std::string_view kUnknown = "Unknown!";

// DVB-S code rates (code 0..7).
inline constexpr std::array<std::string_view, 8> kDvbsCodeRates{"1/2", "2/3", "3/4", "4/5",
                                                                "5/6", "6/7", "7/8", "8/9"};
// The record's FecSelector for a code rate outside the table.
inline constexpr int kDvbsUnknownRateSelector = 8;

// DVB-S2 modcods 1..17; index 0 stands for every code outside the table (selector 0).
inline constexpr std::array<std::string_view, 18> kS2Modcods{
    kUnknown,      "QPSK  1/4", "QPSK  1/3", "QPSK  2/5", "QPSK  1/2", "QPSK  3/5",
    "QPSK  2/3",   "QPSK  3/4", "QPSK  4/5", "QPSK  5/6", "QPSK  8/9", "      QPSK  9/10",
    "8PSK  3/5",   "8PSK  2/3", "8PSK  3/4", "8PSK  5/6", "8PSK  8/9", "8PSK  9/10"};

// Detected standard (offset 68).
inline constexpr std::array<std::string_view, 4> kStandardLines{
    " Detected standard:\tDVB-S", " Detected standard:\tDVB-S2", " Detected standard:\tDSS",
    " Detected standard:\tTURBOCODE"};
inline constexpr std::string_view kUnknownStandard = " Unknown standard!";

// Modulation (offset 46).
inline constexpr std::array<std::string_view, 4> kModulations{
    " Modulation mode:\tQPSK", " Modulation mode:\t8PSK", " Modulation mode:\t16APSK", " Modulation mode:\t32APSK"};
inline constexpr std::string_view kUnknownModulation = " Unknown modulation mode!";

inline constexpr std::array<std::string_view, 3> kRollOffLines{
    " Roll Off Factor:\t0,35", " Roll Off Factor:\t0,25", " Roll Off Factor:\t0,20"};
inline constexpr std::string_view kUnknownRollOff = " Roll Off Factor:\tUnknown!";

// Error status (offset 69); every code above 2 reads as "No data".
inline constexpr std::array<std::string_view, 3> kErrorStatusLines{
    " Error Status:\tNo error", " Error Status:\tNo data", " Error Status:\tSearch failed"};
inline constexpr std::string_view kErrorStatusOther = " Error Status:\tNo data";

// The table entry for `code`, or `fallback` when the code lies outside it.
template <typename T, std::size_t N, typename F>
constexpr auto lookup(const std::array<T, N>& table, int code, F fallback) {
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)] : fallback;
}

}  // namespace vm::status
