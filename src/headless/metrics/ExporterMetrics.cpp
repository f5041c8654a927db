/*
 * Keeps the exporter's Prometheus series in step with poll results and renders them for scrapes.
 * The constructor registers every family and makes the fixed per-device series. record and apply
 * then update them, with set and drop adding, relabelling or removing the series whose labels or
 * existence depend on the latest reading. One mutex and a version counter cover every change, so
 * text() renders again only after something was recorded and never mid-change.
 */
#include "headless/metrics/ExporterMetrics.h"

#include "headless/Reading.h"
#include "headless/metrics/TextExposition.h"

namespace vm::headless {
namespace {

using prometheus::BuildCounter;
using prometheus::BuildGauge;
using prometheus::Labels;

// NoAnswer, and any outcome not listed, counts as "timeout", so the result is always one of
// kFailureReasons and a key of each device's failures map.
const char* reasonOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::WrongSize: return "wrong_size";
    case Outcome::SendFailed: return "send_failed";
    default: return "timeout";
    }
}

}  // namespace

// Each family is registered here and held by reference; cycleSeconds_ is the cycle family's one
// unlabelled series.
ExporterMetrics::ExporterMetrics(prometheus::Registry& registry, const std::vector<DeviceConfig>& devices)
    : registry_(registry),
      up_(BuildGauge().Name("velmaren_device_up").Help("1 when the device answered its last status read").Register(registry)),
      deviceInfo_(BuildGauge().Name("velmaren_device_info").Help("The device's type, serial number and controller version").Register(registry)),
      duration_(BuildGauge().Name("velmaren_poll_duration_seconds").Help("Time of the device's last status read, up to the timeout").Register(registry)),
      failures_(BuildCounter().Name("velmaren_poll_failures_total").Help("Status reads that failed, by reason").Register(registry)),
      cycle_(BuildGauge().Name("velmaren_poll_cycle_seconds").Help("Time until every device of the last poll cycle answered or timed out").Register(registry)),
      locked_(BuildGauge().Name("velmaren_demod_locked").Help("1 when the demodulator is locked").Register(registry)),
      levelDbm_(BuildGauge().Name("velmaren_demod_input_level_dbm").Help("Input level in dBm (DVB-S/S2 boards)").Register(registry)),
      levelRaw_(BuildGauge().Name("velmaren_demod_input_level_raw").Help("Input level on the board's 0..255 scale (QPSK boards)").Register(registry)),
      cn_(BuildGauge().Name("velmaren_demod_cn_db").Help("Carrier to noise ratio in dB (the SNR reading on QPSK boards), while locked").Register(registry)),
      ber_(BuildGauge().Name("velmaren_demod_ber").Help("Bit error ratio (while locked)").Register(registry)),
      margin_(BuildGauge().Name("velmaren_demod_margin_db").Help("Link margin in dB: the C/N above what the carrier's modulation and code rate need (while locked, for codes with a reference figure)").Register(registry)),
      requiredCn_(BuildGauge().Name("velmaren_demod_required_cn_db").Help("C/N in dB the carrier's modulation and code rate need for quasi-error-free reception (while the margin is known)").Register(registry)),
      powerOn_(BuildGauge().Name("velmaren_demod_power_on").Help("1 when the demodulator is powered, 0 in standby").Register(registry)),
      demodInfo_(BuildGauge().Name("velmaren_demod_info").Help("What the demodulator receives").Register(registry)),
      cycleSeconds_(cycle_.Add({})) {
    // The discard counter is used only through its four labelled series, made at start so each
    // reason shows 0 before its first discard; recordDiscard relies on all four being in
    // discarded_.
    auto& discarded = BuildCounter()
                          .Name("velmaren_replies_discarded_total")
                          .Help("Datagrams on a device port not taken as a reply: from another address or port (source), "
                                "outside an outstanding request (late), of another protocol (magic), of a size the "
                                "request does not take (size)")
                          .Register(registry);
    for (Discard reason : {Discard::Source, Discard::Late, Discard::Magic, Discard::Size})
        discarded_[reason] = &discarded.Add({{"reason", discardName(reason)}});
    // Up, duration and the three failure counters are made for every configured device in its
    // order, so devices_ lines up with PollResult::index; info and demodulator series wait for a
    // reading.
    for (const DeviceConfig& d : devices) {
        Device device;
        device.name = d.name;
        device.up = &up_.Add({{"device", d.name}});
        device.duration = &duration_.Add({{"device", d.name}});
        for (const char* reason : kFailureReasons)
            device.failures[reason] = &failures_.Add({{"device", d.name}, {"reason", reason}});
        devices_.push_back(std::move(device));
    }
}

// A series whose labels change is removed and added again under the new ones, so each slot holds
// at most one series; a demodulator switching from QPSK to 8PSK leaves no info series with the old
// modulation.
void ExporterMetrics::set(prometheus::Family<prometheus::Gauge>& family, Series& series, const Labels& labels,
                          double value) {
    if (series.gauge && series.labels != labels) drop(family, series);
    if (!series.gauge) {
        series.gauge = &family.Add(labels);
        series.labels = labels;
    }
    series.gauge->Set(value);
}

// Dropping an empty slot does nothing; the slot is left empty for the next set.
void ExporterMetrics::drop(prometheus::Family<prometheus::Gauge>& family, Series& series) {
    if (series.gauge) family.Remove(series.gauge);
    series.gauge = nullptr;
    series.labels.clear();
}

// A device that does not answer has no current readings; old ones must not pass for them.
void ExporterMetrics::dropDemods(Device& device) {
    // All four slots are cleared, including ones never filled.
    for (Demod& d : device.demods) {
        drop(locked_, d.locked);
        drop(levelDbm_, d.levelDbm);
        drop(levelRaw_, d.levelRaw);
        drop(cn_, d.cn);
        drop(ber_, d.ber);
        drop(margin_, d.margin);
        drop(requiredCn_, d.requiredCn);
        drop(powerOn_, d.powerOn);
        drop(demodInfo_, d.info);
    }
}

// Each change bumps version_ under the mutex, which tells text() to render again.
void ExporterMetrics::recordCycle(double seconds) {
    const std::lock_guard lock(mutex_);
    ++version_;
    cycleSeconds_.Set(seconds);
}

void ExporterMetrics::recordDiscard(Discard reason) {
    const std::lock_guard lock(mutex_);
    ++version_;
    discarded_.at(reason)->Increment();
}

// A scrape with no change since the last one gets the same string; the shared pointer keeps a
// caller's string alive even after a later render replaces rendered_.
std::shared_ptr<const std::string> ExporterMetrics::text() {
    const std::lock_guard lock(mutex_);
    if (!rendered_ || renderedVersion_ != version_) {
        // Collecting and rendering run under the lock, so no record can change the registry
        // partway through.
        rendered_ = std::make_shared<const std::string>(exposition(registry_.Collect()));
        renderedVersion_ = version_;
    }
    return rendered_;
}

void ExporterMetrics::record(const PollResult& result) {
    // A result for an index outside the configured devices is ignored without touching version_.
    if (result.index >= devices_.size()) return;
    const std::lock_guard lock(mutex_);
    ++version_;
    apply(devices_[result.index], result);
}

void ExporterMetrics::apply(Device& device, const PollResult& result) {
    // The poll time is set whether or not the device answered.
    device.duration->Set(result.durationSeconds);
    if (!result.reading) {
        device.up->Set(0);
        device.failures.at(reasonOf(result.exchange.outcome))->Increment();
        // A silent device keeps its info series but loses every demodulator series.
        dropDemods(device);
        return;
    }
    device.up->Set(1);
    const StatusReading& s = *result.reading;
    set(deviceInfo_, device.info,
        {{"device", device.name}, {"type", typeName(s.identity)}, {"serial", std::to_string(s.identity.serialNumber)},
         {"controller_version", controllerVersion(s.identity)}},
        1);
    for (const DemodReading& r : s.demods) {
        // Channels numbered from 1 pick slots from 0 of the four-entry array.
        Demod& d = device.demods[static_cast<std::size_t>(r.channel - 1)];
        const Labels labels{{"device", device.name}, {"channel", std::to_string(r.channel)}, {"family", familyName(r.family)}};
        set(locked_, d.locked, labels, r.locked ? 1 : 0);
        set(powerOn_, d.powerOn, labels, r.powerOn ? 1 : 0);
        // An unlocked demodulator decodes nothing: its BER register reads 0, which would pass for a perfect
        // signal, and its C/N is no measurement of the wanted carrier. Those series exist only while locked.
        if (r.locked) {
            set(cn_, d.cn, labels, r.cnDb);
            set(ber_, d.ber, labels, r.ber);
        } else {
            drop(cn_, d.cn);
            drop(ber_, d.ber);
        }
        // No series while the margin is unknown: a made-up figure would read as a measurement to an alert rule.
        if (r.margin) {
            set(margin_, d.margin, labels, r.margin->marginDb);
            set(requiredCn_, d.requiredCn, labels, r.margin->requiredCnDb);
        } else {
            drop(margin_, d.margin);
            drop(requiredCn_, d.requiredCn);
        }
        // A board gives either a dBm level or a raw one; the other series is dropped, so each
        // demodulator has only one level series.
        if (r.inputLevelDbm) {
            set(levelDbm_, d.levelDbm, labels, *r.inputLevelDbm);
            drop(levelRaw_, d.levelRaw);
        } else {
            set(levelRaw_, d.levelRaw, labels, r.inputLevelRaw);
            drop(levelDbm_, d.levelDbm);
        }
        // The info series adds what the demodulator receives to its shared labels, with value 1; a
        // change in any of these values replaces the series through set.
        Labels info = labels;
        info["standard"] = r.standard;
        info["modulation"] = r.modulation;
        info["code_rate"] = r.codeRate;
        info["symbol_rate_ksps"] = std::to_string(r.symbolRateKsps);
        info["name"] = r.name;
        set(demodInfo_, d.info, info, 1);
    }
}

}  // namespace vm::headless
