// The QPSK (DVB-S) demodulator's status page: block n of the status reply into QPSK channel panel n.
#include "status/NumberFormat.h"
#include "status/PageParts.h"
#include "status/StatusPages.h"
#include "status/StatusTables.h"
#include "ui/App.h"

#include <string>
#include <vector>

namespace vm {
namespace {

using status::StatusBlock;

// Offsets inside a QPSK block.
enum : std::size_t {
    kPower = 2, kLevel = 22, kFlags = 27, kInputBer = 29, kBerBeforeRs = 31, kUncorrected = 33, kSnr = 36,
    kAutoFecFailed = 50, kIf = 54, kSymbolRate = 56, kLnb = 58, kAfc = 60, kVersionMajor = 66, kVersionMinor = 67,
    kInverted = 68, kFecSetting = 69, kName = 70, kTei = 120, kDate = 121,
};
// Bits of the status flags.
constexpr int kCarrierBit = 7, kSearchEndedBit = 4, kSyncBit = 3;

constexpr double kBerUnit = 2097152.0;  // error counts are in units of 1/2^21
constexpr const char* kVersionLabels[] = {"QPSK Demodulator - 1:     V ", "QPSK Demodulator - 2:     V ",
                                          "QPSK Demodulator - 3:     V ", "QPSK Demodulator - 4:     V "};

// The FEC text; FecSelector of record 0 follows a valid setting and is kept otherwise.
std::string fecText(const StatusBlock& b, ChannelMemory& record0) {
    const int setting = b.u8(kFecSetting);
    if (setting < status::kQpskAutoFecSetting) {
        record0.FecSelector = setting;
        return std::string(status::kQpskManualFec[static_cast<std::size_t>(setting)]);
    }
    if (setting > status::kQpskAutoFecSetting) return std::string(status::kQpskFecSettingError);
    record0.FecSelector = status::kQpskAutoFecSetting;
    // While the automatic search runs, its result bits mean nothing yet.
    if (!b.bit(kFlags, kSearchEndedBit)) return std::string(status::kQpskSearchMode);
    if (b.bit(kAutoFecFailed, 7)) return std::string(status::kQpskAutoError);
    return std::string(status::lookup(status::kQpskAutoFec, b.u8(kFlags) & 7, status::kQpskAutoError));
}

std::string berLine(const std::string& label, unsigned count, bool synced, const LocaleFormats& locale) {
    if (!synced) return label;
    if (count == 0) return label + "\t0.0  E-7";
    return label + "\t" + numfmt::scientific(count / kBerUnit, locale);
}

// The SNR reading falls to 1.1 dB below W = 50920, where the device's curve ends.
double snrDb(unsigned reading) {
    const unsigned w = 65535u - reading;
    if (w < 50920u) return 1.1;
    return (static_cast<double>(w) - 48100.0) / 1000.0;  // (W - 50000) / 1000 + 1.9
}

}  // namespace

void ShowQpskStatus(App& app, int n) {
    if (!app.StatusDisplayEnabled || n < 1 || n > 4) return;
    const StatusBlock b = status::takeBlock(app, n);
    ChannelPanel& p = app.window.qpsk(n);
    p.memo->clearLines();

    if (b.bit(kPower, 7)) {
        status::showPower(p, false);
        status::setMemoText(app, *p.memo, {"", " QPSK Demodulator - " + std::to_string(n), status::kSwitchedOffLine});
        return;
    }
    status::showPower(p, true);
    ChannelMemory& record0 = app.Channels.at(n, 0);
    const LocaleFormats locale = app.platform.locale.formats();

    status::Frequencies f{static_cast<int>(b.u16(kLnb)), static_cast<int>(b.u16(kIf)),
                          static_cast<int>(b.u16(kSymbolRate)), b.u8(kInverted) != 0};
    p.ifLabel->setText("Satellite IF Frequency:  " + std::to_string(f.intermediate) + " MHz");
    p.afc->setChecked(b.u8(kAfc) != 0);
    status::showFrequencies(p, record0, f);

    const bool carrier = b.bit(kFlags, kCarrierBit);
    const bool synced = b.bit(kFlags, kSyncBit);
    p.fecBox->setText(fecText(b, record0));
    p.indicator1->setColour(carrier ? status::colours::kGood : status::colours::kBad);
    p.indicator2->setColour(synced ? status::colours::kGood : status::colours::kBad);

    app.window.about("Label" + std::to_string(n))
        .setText(kVersionLabels[n - 1] + std::to_string(b.u8(kVersionMajor)) + "." +
                 std::to_string(b.u8(kVersionMinor)));
    status::showName(p, record0, b, kName);
    p.tei->setChecked(b.u8(kTei) != 0);

    const int level = b.s8(kLevel) + 128;
    p.gauge->setProgress(level);
    std::vector<std::string> lines;
    lines.reserve(7);
    lines.push_back(" Input level  \t" + std::to_string(level) + "  (0-255)");
    lines.push_back(berLine(" Input BER ", b.u16(kInputBer), synced, locale));
    lines.push_back(berLine(" BER before RS. ", b.u16(kBerBeforeRs), synced, locale));
    lines.push_back(synced ? " Uncorr. packets\t" + std::to_string(b.u16(kUncorrected)) : " Uncorr. packets");
    lines.push_back(" SNR \t\t" + numfmt::oneDecimal(snrDb(b.u16(kSnr)), locale) + " dB");
    lines.push_back(f.inverted ? " Sat. IF Spectrum\tInverse" : " Sat. IF Spectrum\tNormal");
    lines.push_back(" Date of PGM: " + status::dateText(b.f64le(kDate), locale));
    status::setMemoText(app, *p.memo, std::move(lines));
}

}  // namespace vm
