#include "platform/platform.h"
#include "render/LoudnessRange.h"
#include "render/ScenePulse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PulseTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::setVirtualClock(uint64_t(3600) * 1000000u); }
    void TearDown() override { platform::clearVirtualClock(); }

    // Steps the pulse frames times, 16 ms apart.
    static void run(ScenePulse &pulse, int frames, float level, ScenePulse::Variant variant, float k = 0.0f) {
        for (int i = 0; i < frames; ++i) {
            platform::advanceVirtualClock(16000);
            pulse.stepPulse(level, 1.0f, variant, k);
        }
    }
};

TEST_F(PulseTest, SpinInSilenceRocksOrTurnsByVariant) {
    struct Case {
        ScenePulse::Variant variant;
        float k;
        float largestDrift; // how far spin may get from where it started after 600 silent frames
        float leastDrift;
    } cases[] = {
        {ScenePulse::Variant::A, 0.0f, 0.25f, 0.0f},
        {ScenePulse::Variant::B, 0.0f, 600.5f, 599.5f}, // one degree a frame, whatever the direction
        {ScenePulse::Variant::C, 0.025f, 0.65f, 0.0f},
    };
    for (const Case &c : cases) {
        ScenePulse pulse;
        pulse.restartPulse();
        run(pulse, 600, 0.0f, c.variant, c.k);
        EXPECT_LE(std::fabs(pulse.spin), c.largestDrift) << int(c.variant);
        EXPECT_GE(std::fabs(pulse.spin), c.leastDrift) << int(c.variant);
        EXPECT_LE(std::fabs(pulse.swing), 0.0101f) << int(c.variant);
        EXPECT_EQ(pulse.loudness, 0.0f);
    }
}

TEST_F(PulseTest, LoudSwingSpansTheWidenedBand) {
    ScenePulse pulse;
    pulse.restartPulse();
    float lowest = 0, highest = 0;
    for (int i = 0; i < 6000; ++i) {
        run(pulse, 1, 100.0f, ScenePulse::Variant::A);
        lowest = std::min(lowest, pulse.swing);
        highest = std::max(highest, pulse.swing);
    }
    EXPECT_NEAR(highest, 0.09375 * 100, 0.02);
    EXPECT_NEAR(lowest, -0.09375 * 100, 0.02);
    ScenePulse gained;
    gained.restartPulse();
    for (int i = 0; i < 100; ++i)
        gained.stepPulse(10.0f, 10.0f, ScenePulse::Variant::B);
    EXPECT_EQ(gained.loudness, 100.0f);
}

TEST_F(PulseTest, FadeRisesForSixteenSecondsThenFalls) {
    ScenePulse pulse;
    pulse.restartPulse();
    run(pulse, 1, 0.0f, ScenePulse::Variant::A);
    EXPECT_FLOAT_EQ(pulse.fade, 0.1f);
    // 16 seconds at one frame a second: fade rises while the previous step's seconds were below 16.
    for (int i = 0; i < 20; ++i) {
        platform::advanceVirtualClock(1000000);
        pulse.stepPulse(0.0f, 1.0f, ScenePulse::Variant::A);
    }
    EXPECT_EQ(pulse.seconds, 20u);
    EXPECT_NEAR(pulse.fade, 0.1 * 17 - 0.1 * 4, 1e-5);
    pulse.restartPulse();
    EXPECT_EQ(pulse.fade, 0.0f);
}

TEST_F(PulseTest, MotionCarriesOverARestartButTheClockDoesNot) {
    ScenePulse pulse;
    pulse.restartPulse(true);
    run(pulse, 50, 80.0f, ScenePulse::Variant::B);
    platform::advanceVirtualClock(2000000);
    pulse.stepClock();
    EXPECT_NEAR(pulse.clockTotal, 2.8, 0.01); // 50 frames of 16 ms, then two seconds
    const ScenePulse before = pulse;
    platform::advanceVirtualClock(30000000); // another scene is current for half a minute
    pulse.restartPulse(true);
    EXPECT_EQ(pulse.direction, before.direction);
    EXPECT_EQ(pulse.spin, before.spin);
    EXPECT_EQ(pulse.swing, before.swing);
    EXPECT_EQ(pulse.clockTotal, 0.0f);
    platform::advanceVirtualClock(16000);
    pulse.stepClock();
    EXPECT_NEAR(pulse.clockTotal, 0.016, 1e-4);
}

TEST_F(PulseTest, SecondsSurviveTheTickCounterWrap) {
    platform::setVirtualClock((uint64_t(1) << 32) * 1000u - 500000u); // half a second before the wrap
    ScenePulse pulse;
    pulse.restartPulse();
    platform::advanceVirtualClock(3000000);
    pulse.stepPulse(0.0f, 1.0f, ScenePulse::Variant::A);
    EXPECT_EQ(pulse.seconds, 3u);
}

TEST(LoudnessBand, TenthsOfTheRangeSeenSoFar) {
    struct Case {
        std::vector<float> heard; // taken into the range first
        float loudness;
        int expected;
        float quietest, loudest; // the range afterwards
    } cases[] = {
        {{}, 12.0f, 1, 12.0f, 12.0f},             // the first call: both bounds, step 0
        {{1.0f, 100.0f}, 95.0f, 0, 1.0f, 100.0f}, // top tenth
        {{1.0f, 100.0f}, 85.0f, 9, 1.0f, 100.0f},
        {{1.0f, 100.0f}, 5.0f, 1, 1.0f, 100.0f},
        {{1.0f, 100.0f}, 1.0f, 1, 1.0f, 100.0f},     // the quietest itself
        {{1.0f, 100.0f}, 120.0f, 0, 1.0f, 120.0f},   // louder than ever: the new loudest
        {{0.0f, 100.0f}, 100.0f, 1, 100.0f, 100.0f}, // 0 then 100: both bounds still 0, so they reset
        {{30.0f}, 30.0f, 1, 30.0f, 30.0f},           // a collapsed range
        {{30.0f}, 31.0f, 0, 30.0f, 31.0f},
        {{0.0f, 5.0f, 0.0f}, 0.0f, 1, 0.0f, 5.0f}, // silence after louder passages
        {{10.0f}, -1.0f, 0, -1.0f, 10.0f},         // negative loudness
    };
    for (const Case &c : cases) {
        LoudnessRange range;
        for (float l : c.heard)
            range.take(l);
        EXPECT_EQ(loudnessBand(range, c.loudness), c.expected) << c.loudness;
        EXPECT_EQ(range.quietest, c.quietest) << c.loudness;
        EXPECT_EQ(range.loudest, c.loudest) << c.loudness;
    }
}

} // namespace
