#include "platform/platform.h"
#include "scene/FrameTimer.h"

#include <gtest/gtest.h>

namespace {

// Starts the clock where a running system would be: well past the first ten seconds.
class FrameTimerTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::setVirtualClock(uint64_t(3600) * 1000000u); }
    void TearDown() override { platform::clearVirtualClock(); }

    // Ten frames, the last one `milliseconds` after the previous measurement.
    static void tenFrames(FrameTimer &timer, uint32_t milliseconds) {
        for (int i = 0; i < 9; ++i)
            timer.tick();
        platform::advanceVirtualClock(uint64_t(milliseconds) * 1000u);
        timer.tick();
    }
};

TEST_F(FrameTimerTest, FallsBackBeforeTheFirstUsableMeasurement) {
    FrameTimer timer;
    EXPECT_EQ(timer.step(), 0.016);
    // The first measurement sees the whole uptime since tick 0: far below one frame a second.
    tenFrames(timer, 160);
    EXPECT_EQ(timer.step(), 0.016);
    EXPECT_EQ(timer.rate(), 60.0);
    tenFrames(timer, 160);
    EXPECT_NE(timer.step(), 0.016);
}

TEST_F(FrameTimerTest, MeasuresTheStepOverTenFrames) {
    struct Case {
        uint32_t milliseconds;
        double rate;
        double step;
    } cases[] = {
        {160, 62.5, 0.016},   // the single-precision 0.01 moves both in the eighth digit
        {20000, 60.0, 0.016}, // 0.5 frames a second: not a usable rate
        {0, 0.0, 0.016},      // ten frames inside one tick: an infinite rate, step 0, so the fallback
        {1000, 10.0, 0.1},
    };
    for (const Case &c : cases) {
        FrameTimer timer;
        tenFrames(timer, 0);
        tenFrames(timer, c.milliseconds);
        if (c.milliseconds != 0) {
            EXPECT_NEAR(timer.rate(), c.rate, c.rate * 1e-6) << c.milliseconds << " ms";
        }
        EXPECT_NEAR(timer.step(), c.step, c.step * 1e-6) << c.milliseconds << " ms";
    }
}

// 100 / (160 × 0.01f) with 0.01f = 0.00999999977648258…: a timer computing in plain doubles (62.5), or in
// single precision throughout, misses these digits.
TEST_F(FrameTimerTest, SingleFloatConstantsShowInTheEighthDigit) {
    FrameTimer timer;
    tenFrames(timer, 0);
    tenFrames(timer, 160);
    EXPECT_DOUBLE_EQ(timer.rate(), 62.50000139698389);
    EXPECT_DOUBLE_EQ(timer.step(), 0.015999999642372132);
}

TEST_F(FrameTimerTest, AcrossTheTickCounterWrap) {
    platform::setVirtualClock((uint64_t(1) << 32) * 1000u - 100000u); // 100 ms before the wrap
    FrameTimer timer;
    tenFrames(timer, 0);
    tenFrames(timer, 160); // crosses the wrap
    EXPECT_NEAR(timer.step(), 0.016, 1e-6);
}

TEST_F(FrameTimerTest, ClockSecondsFollowsTheCounter) {
    const double before = clockSeconds();
    platform::advanceVirtualClock(2500000);
    EXPECT_NEAR(clockSeconds() - before, 2.5, 1e-9);
}

} // namespace
