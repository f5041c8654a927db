// The exporter's metrics as Prometheus reads them, after answers and failures.
#include "headless/metrics/ExporterMetrics.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm::headless {
namespace {

// A registry with metrics for two devices, plus helpers to read the rendered text and to build a
// successful poll.
class Metrics : public ::testing::Test {
protected:
    std::string text() { return *metrics.text(); }
    // The series lines of one family, e.g. every "velmaren_demod_ber{...} v" line.
    std::vector<std::string> series(const std::string& family) {
        std::vector<std::string> lines;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(family + "{", 0) == 0 || line.rfind(family + " ", 0) == 0) lines.push_back(line);
        return lines;
    }
    // Matching up to the newline means 8.8 cannot match as a prefix of 8.800000000000001.
    bool has(const std::string& line) { return text().find(line + "\n") != std::string::npos; }
    // Channel 1 gets the given family and the rest are S2, with only channel 4 unlocked. The index
    // is left at its default, and these results appear under rack1.
    PollResult answered(Family channel1) {
        PollResult r;
        r.exchange.outcome = Outcome::Answered;
        StatusReading s;
        s.identity = {3460, 1234, 2, 7, 1};
        for (int ch = 1; ch <= 4; ++ch) {
            DemodReading& d = s.demods[static_cast<std::size_t>(ch - 1)];
            d.channel = ch;
            d.family = ch == 1 ? channel1 : Family::S2;
            d.powerOn = true;
            d.locked = ch != 4;
            if (d.family == Family::S2) d.inputLevelDbm = -40 - ch;
            // A channel without a dBm level, as QPSK here, falls back to 150 for its raw level.
            d.inputLevelRaw = d.inputLevelDbm.value_or(150);
            d.cnDb = 88 / 10.0;  // the decoder's tenths of a dB; must read 8.8, not 8.800000000000001
            d.ber = 1.5e-05;
            d.standard = "DVB-S2";
            d.modulation = "8PSK";
            d.codeRate = "2/3";
            d.name = "Ch \"" + std::to_string(ch) + "\"";
            if (d.locked) d.margin = status::LinkMargin{6.62, 2.18};
        }
        r.reading = s;
        r.durationSeconds = 0.002;
        return r;
    }
    prometheus::Registry registry;
    ExporterMetrics metrics{registry, {{"rack1", "127.0.0.2", 1}, {"rack2", "127.0.0.3", 1}}};
};

TEST_F(Metrics, AnAnswerGivesEveryDemodulatorsSeries) {
    // Identity values become labels: type code 3460 shows as KT-3460, serial 1234, and 2 and 7 as
    // controller version 2.7.
    metrics.record(answered(Family::Qpsk));
    EXPECT_TRUE(has("velmaren_device_up{device=\"rack1\"} 1"));
    EXPECT_TRUE(has("velmaren_device_info{controller_version=\"2.7\",device=\"rack1\",serial=\"1234\",type=\"KT-3460\"} 1"));
    EXPECT_TRUE(has("velmaren_demod_locked{channel=\"4\",device=\"rack1\",family=\"s2\"} 0"));
    EXPECT_TRUE(has("velmaren_demod_input_level_dbm{channel=\"3\",device=\"rack1\",family=\"s2\"} -43"));
    EXPECT_TRUE(has("velmaren_demod_input_level_raw{channel=\"1\",device=\"rack1\",family=\"qpsk\"} 150"));
    // A QPSK channel has no dBm series at all, rather than one reading 0.
    EXPECT_FALSE(has("velmaren_demod_input_level_dbm{channel=\"1\",device=\"rack1\",family=\"qpsk\"} 0"));
    EXPECT_TRUE(has("velmaren_demod_cn_db{channel=\"2\",device=\"rack1\",family=\"s2\"} 8.8"));
    EXPECT_TRUE(has("velmaren_demod_ber{channel=\"2\",device=\"rack1\",family=\"s2\"} 1.5e-05"));
    EXPECT_NE(text().find("velmaren_demod_info{channel=\"2\",code_rate=\"2/3\",device=\"rack1\",family=\"s2\","
                          "modulation=\"8PSK\",name=\"Ch \\\"2\\\"\",standard=\"DVB-S2\""),
              std::string::npos);
    // Failure counters exist at 0 before any failure, even for rack2, which was never recorded.
    EXPECT_TRUE(has("velmaren_poll_failures_total{device=\"rack2\",reason=\"timeout\"} 0"));
}

// Readings of a device that stopped answering must not stay behind as if they were current.
TEST_F(Metrics, AFailureCountsItsReasonAndDropsTheReadings) {
    metrics.record(answered(Family::Qpsk));
    PollResult failed;
    failed.exchange.outcome = Outcome::WrongSize;
    failed.durationSeconds = 0.001;
    // WrongSize counts under wrong_size; NoAnswer, recorded next, counts under timeout.
    metrics.record(failed);
    failed.exchange.outcome = Outcome::NoAnswer;
    metrics.record(failed);
    EXPECT_TRUE(has("velmaren_device_up{device=\"rack1\"} 0"));
    EXPECT_TRUE(has("velmaren_poll_failures_total{device=\"rack1\",reason=\"wrong_size\"} 1"));
    EXPECT_TRUE(has("velmaren_poll_failures_total{device=\"rack1\",reason=\"timeout\"} 1"));
    // Every demodulator family at once: a check of two of them once let a stale one through.
    EXPECT_EQ(text().find("velmaren_demod_"), std::string::npos) << text();

    // The next answer brings the device up again, along with all of its demodulator series.
    metrics.record(answered(Family::Qpsk));
    EXPECT_TRUE(has("velmaren_device_up{device=\"rack1\"} 1"));
    EXPECT_TRUE(has("velmaren_demod_locked{channel=\"1\",device=\"rack1\",family=\"qpsk\"} 1"));
}

// An unlocked demodulator's BER reads 0, which would pass for a perfect signal: BER and C/N exist only while
// locked, for every channel and device, and come back with the lock.
TEST_F(Metrics, ErrorRatioAndCarrierToNoiseOnlyWhileLocked) {
    // Every channel S2 and channel 4 unlocked, so BER and C/N each have three series.
    PollResult reading = answered(Family::S2);
    metrics.record(reading);
    for (const char* family : {"velmaren_demod_ber", "velmaren_demod_cn_db"}) {
        const auto lines = series(family);
        EXPECT_EQ(lines.size(), 3u) << family;
        for (const std::string& line : lines) EXPECT_EQ(line.find("channel=\"4\""), std::string::npos) << line;
    }
    for (DemodReading& d : reading.reading->demods) d.locked = false;
    metrics.record(reading);
    EXPECT_TRUE(series("velmaren_demod_ber").empty());
    EXPECT_TRUE(series("velmaren_demod_cn_db").empty());
    EXPECT_EQ(series("velmaren_demod_locked").size(), 4u);
    EXPECT_EQ(series("velmaren_demod_input_level_dbm").size(), 4u);

    // Relocking only channel 4 leaves exactly one BER series, its own.
    reading.reading->demods[3].locked = true;
    metrics.record(reading);
    EXPECT_EQ(series("velmaren_demod_ber"), (std::vector<std::string>{
        "velmaren_demod_ber{channel=\"4\",device=\"rack1\",family=\"s2\"} 1.5e-05"}));
    EXPECT_EQ(series("velmaren_demod_cn_db").size(), 1u);
}

// A locked demodulator on a code the tables do not know has no margin: neither series, while its C/N stays.
TEST_F(Metrics, MarginSeriesOnlyWhileTheMarginIsKnown) {
    PollResult reading = answered(Family::Qpsk);
    // Channel 2 stays locked but loses its margin, and channel 4 is unlocked, so the margin and
    // required C/N series cover only channels 1 and 3. C/N still has three series.
    reading.reading->demods[1].margin.reset();
    metrics.record(reading);
    EXPECT_TRUE(has("velmaren_demod_margin_db{channel=\"1\",device=\"rack1\",family=\"qpsk\"} 2.18"));
    EXPECT_TRUE(has("velmaren_demod_required_cn_db{channel=\"3\",device=\"rack1\",family=\"s2\"} 6.62"));
    for (const char* family : {"velmaren_demod_margin_db", "velmaren_demod_required_cn_db"}) {
        const auto lines = series(family);
        EXPECT_EQ(lines.size(), 2u) << family;
        for (const std::string& line : lines) EXPECT_EQ(line.find("channel=\"2\""), std::string::npos) << line;
    }
    EXPECT_EQ(series("velmaren_demod_cn_db").size(), 3u);
}

TEST_F(Metrics, TextIsRenderedAgainOnlyAfterAChange) {
    // text hands out a shared pointer to the rendered string, and an unchanged registry returns
    // the same pointer, so comparing pointers shows whether rendering ran again.
    const auto first = metrics.text();
    EXPECT_EQ(metrics.text(), first);
    metrics.recordCycle(0.25);
    const auto second = metrics.text();
    EXPECT_NE(second, first);
    EXPECT_NE(second->find("velmaren_poll_cycle_seconds 0.25\n"), std::string::npos);
}

TEST_F(Metrics, ABoardOfAnotherFamilyReplacesTheOldSeries) {
    metrics.record(answered(Family::Qpsk));
    // Switching channel 1 from QPSK to S2 removes every series with the old family label. Raw
    // level is exported only for channels lacking a dBm level, so once every channel is S2 none
    // remains.
    metrics.record(answered(Family::S2));
    const std::string t = text();
    EXPECT_EQ(t.find("family=\"qpsk\""), std::string::npos);
    EXPECT_TRUE(has("velmaren_demod_input_level_dbm{channel=\"1\",device=\"rack1\",family=\"s2\"} -41"));
    EXPECT_EQ(t.find("velmaren_demod_input_level_raw{"), std::string::npos);
}

}  // namespace
}  // namespace vm::headless
