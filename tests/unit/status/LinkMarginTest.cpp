// The required C/N of every code the tables know, and the margin unknown wherever there is no figure.
#include "status/LinkMargin.h"

#include <gtest/gtest.h>

namespace vm::status {
namespace {

// Each modcod from 1 to 17 has a figure only for normal frames. Short frames, and any modcod
// outside 1 to 17, give none. EXPECT_EQ compares doubles exactly, so the table must return these
// literals as written.
TEST(LinkMargin, RequiredCnOfEveryS2ModcodWithNormalFrames) {
    const double expected[] = {-2.35, -1.24, -0.30, 1.00, 2.23, 3.10, 4.03, 4.68, 5.18,
                               6.20,  6.42,  5.50,  6.62, 7.91, 9.35, 10.69, 10.98};
    for (int modcod = 1; modcod <= 17; ++modcod) {
        EXPECT_EQ(requiredS2CnDb(modcod, false), expected[modcod - 1]) << modcod;
        EXPECT_EQ(requiredS2CnDb(modcod, true), std::nullopt) << modcod;
    }
    for (int modcod : {0, 18, 28, -1}) EXPECT_EQ(requiredS2CnDb(modcod, false), std::nullopt) << modcod;
}

// Only the five rates listed with a figure have one. The others, and a 0/1 rate, give none.
TEST(LinkMargin, RequiredCnOfDvbsRatesIsEbN0PlusTheCodesShareOfTwoBitsPerSymbol) {
    const struct {
        CodeRateFraction rate;
        std::optional<double> esN0;
    } cases[] = {{{1, 2}, 4.15}, {{2, 3}, 5.89}, {{3, 4}, 6.91}, {{5, 6}, 7.86}, {{7, 8}, 8.48},
                 {{4, 5}, std::nullopt}, {{6, 7}, std::nullopt}, {{8, 9}, std::nullopt}, {{0, 1}, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(requiredDvbsCnDb(c.rate), c.esN0) << c.rate.numerator << '/' << c.rate.denominator;
    }
}

TEST(LinkMargin, KnownOnlyForALockedPoweredDemodulatorWithATabledCode) {
    S2Reading s2;
    s2.locked = true;
    s2.standard = S2Standard::DvbS2;
    s2.modcod = 14;  // 8PSK 3/4
    s2.carrierToNoiseDb = 9.4;
    // The margin is C/N less the required figure: 9.4 - 7.91 = 1.49 for modcod 14, and 9.4 - 6.91
    // = 2.49 for DVB-S at 3/4.
    EXPECT_EQ(linkMargin(s2), (LinkMargin{7.91, 1.49}));
    S2Reading dvbs = s2;
    dvbs.standard = S2Standard::DvbS;
    dvbs.dvbsCodeRate = CodeRateFraction{3, 4};
    EXPECT_EQ(linkMargin(dvbs), (LinkMargin{6.91, 2.49}));

    // Each function breaks one condition of the known DVB-S2 case, and each alone must make the
    // margin unknown. The last one leaves dvbsCodeRate unset because s2 never set it.
    for (void (*unknown)(S2Reading&) : std::initializer_list<void (*)(S2Reading&)>{[](S2Reading& r) { r.locked = false; }, [](S2Reading& r) { r.standby = true; },
                         [](S2Reading& r) { r.shortFrame = true; }, [](S2Reading& r) { r.modcod = 0; },
                         [](S2Reading& r) { r.standard = S2Standard::Dss; },
                         [](S2Reading& r) { r.standard = S2Standard::DvbS; }}) {  // DVB-S without a known rate
        S2Reading r = s2;
        unknown(r);
        EXPECT_EQ(linkMargin(r), std::nullopt);
    }

    QpskReading qpsk;
    qpsk.carrierLocked = qpsk.synced = true;
    qpsk.codeRate = CodeRateFraction{1, 2};
    qpsk.snrDb = 3.0;  // below what 1/2 needs: a negative margin, not an unknown one
    EXPECT_EQ(linkMargin(qpsk), (LinkMargin{4.15, -1.15}));
    // QPSK needs carrier lock and sync together, no standby, and a known code rate; losing any one
    // makes the margin unknown.
    for (void (*unknown)(QpskReading&) : std::initializer_list<void (*)(QpskReading&)>{[](QpskReading& r) { r.synced = false; }, [](QpskReading& r) { r.carrierLocked = false; },
                         [](QpskReading& r) { r.standby = true; }, [](QpskReading& r) { r.codeRate.reset(); }}) {
        QpskReading r = qpsk;
        unknown(r);
        EXPECT_EQ(linkMargin(r), std::nullopt);
    }
}

}  // namespace
}  // namespace vm::status
