// frame_pacer_test.cpp — the player's frame pacing on a clock of the test's own: whether the display is
// judged to pace the swaps, when the next frame is due, and the moments frames begin in a loop that sleeps
// as the pacer says. Durations are multiples of 1/512 s where they can be, so the expected moments are exact.
#include "frame_pacer.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<double> durations(int count, double seconds, int moreCount = 0, double moreSeconds = 0.0) {
    std::vector<double> all(size_t(count), seconds);
    all.insert(all.end(), size_t(moreCount), moreSeconds);
    return all;
}

TEST(FramePacer, JudgesWhetherTheDisplayPacesTheSwaps) {
    struct Case {
        const char *what;
        std::vector<double> frameSeconds;
        int refreshRate;
        bool paced;
    };
    const Case cases[] = {
        {"synced at 60 Hz", durations(30, 1.0 / 60), 60, true},
        {"360 frames a second on a 60 Hz display", durations(30, 0.0028), 60, false},
        {"a third of the frames slow", durations(20, 0.0028, 10, 0.5), 60, false},
        {"synced, a third of the frames fast while buffers fill", durations(20, 1.0 / 60, 10, 0.001), 60,
         true},
        {"90 frames a second on a 60 Hz display", durations(30, 0.011), 60, false},
        {"drawing slower than the display", durations(30, 0.04), 60, true},
        {"synced at 144 Hz", durations(30, 1.0 / 144), 144, true},
        {"unknown rate taken as 60: just over three quarters of its interval", durations(30, 0.013), 0, true},
        {"unknown rate taken as 60: just under", durations(30, 0.012), 0, false},
        {"nothing measured", {}, 60, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(swapsArePaced(c.frameSeconds, c.refreshRate), c.paced);
    }
}

TEST(FramePacer, NextFrameIsDueOnePeriodOnUnlessStalled) {
    struct Case {
        const char *what;
        double previous, now, period, due;
    };
    const Case cases[] = {
        {"early: wait for the period's end", 1.0, 1.01, 0.25, 1.25},
        {"exactly due", 1.0, 1.25, 0.25, 1.25},
        {"late by less than a period: the rate holds", 1.0, 1.375, 0.25, 1.25},
        {"late by a whole period: a stall, counted from now", 1.0, 1.5, 0.25, 1.5},
        {"a long stall", 1.0, 4.0, 0.25, 4.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nextDeadline(c.previous, c.now, c.period), c.due);
    }
}

// The player's loop on a fake clock: each frame lasts its work (drawing and the swap), then the loop sleeps
// until the frame the pacer says is due, waking `late` seconds after it.
class FakeLoop {
  public:
    FakeLoop(std::optional<long> maxFps, int refreshRate) : pacer(maxFps), refreshRate(refreshRate) {}

    void run(int count, double work, double late = 0.0) {
        for (int i = 0; i < count; ++i)
            frame(work, late);
    }
    void frame(double work, double late = 0.0) {
        starts.push_back(now);
        pacer.frameBegins(now);
        now += work;
        const double due = pacer.frameShown(now, refreshRate);
        if (due > now)
            now = due + late;
    }

    FramePacer pacer;
    int refreshRate;
    double now = 0.0;
    std::vector<double> starts; // when each frame began
};

TEST(FramePacer, AnUnsyncedDisplayIsHeldToItsRefreshRate) {
    FakeLoop loop(std::nullopt, 64);
    loop.run(30, 1.0 / 512);
    // Thirty frames measured, none waited for; the thirtieth began at 29/512 s, so the next is due 1/64 s on.
    EXPECT_EQ(loop.starts[29], 0.056640625);
    EXPECT_EQ(loop.pacer.cap(64), 64.0);
    loop.run(65, 1.0 / 512);
    EXPECT_EQ(loop.starts[30], 0.072265625);
    EXPECT_EQ(loop.starts[31], 0.087890625);
    EXPECT_EQ(loop.starts[94] - loop.starts[30], 1.0); // 64 frames a second
}

TEST(FramePacer, ASyncedDisplayGetsNoWaitOfItsOwn) {
    FakeLoop loop(std::nullopt, 64);
    loop.run(100, 1.0 / 64); // each swap returns at the next refresh
    EXPECT_EQ(loop.pacer.cap(64), 0.0);
    EXPECT_EQ(loop.starts[99], 1.546875);
}

TEST(FramePacer, AnUnknownRefreshRateIsTakenAsSixty) {
    FakeLoop loop(std::nullopt, 0);
    loop.run(40, 1.0 / 512);
    EXPECT_EQ(loop.pacer.cap(0), 60.0);
    EXPECT_NEAR(loop.starts[39] - loop.starts[38], 0.0166667, 1e-6);
}

TEST(FramePacer, TheJudgementFollowsTheDisplay) {
    FakeLoop loop(std::nullopt, 64);
    loop.run(30, 1.0 / 512);
    EXPECT_EQ(loop.pacer.cap(64), 64.0);
    loop.run(30, 1.0 / 64); // the window went to a display that syncs
    EXPECT_EQ(loop.pacer.cap(64), 0.0);
    loop.run(29, 1.0 / 512); // and back: judged again only after a whole window of frames
    EXPECT_EQ(loop.pacer.cap(64), 0.0);
    loop.run(1, 1.0 / 512);
    EXPECT_EQ(loop.pacer.cap(64), 64.0);
}

TEST(FramePacer, AGivenCapHoldsWhateverTheDisplayDoes) {
    FakeLoop synced(16L, 64);
    synced.run(11, 1.0 / 64);
    EXPECT_EQ(synced.starts[1], 0.0625);
    EXPECT_EQ(synced.starts[10], 0.625);

    FakeLoop uncapped(0L, 60);
    uncapped.run(100, 1.0 / 512);
    EXPECT_EQ(uncapped.pacer.cap(60), 0.0);
    EXPECT_EQ(uncapped.starts[99], 0.193359375); // 99/512: never a wait
}

TEST(FramePacer, WakingLateDoesNotAddUp) {
    FakeLoop loop(16L, 60);
    loop.run(17, 1.0 / 128, 1.0 / 1024);
    EXPECT_EQ(loop.starts[1], 0.0634765625);  // 1/16 + 1/1024
    EXPECT_EQ(loop.starts[16], 1.0009765625); // 16/16 + 1/1024, not 16/16 + 16/1024
}

TEST(FramePacer, NoRushAfterAStall) {
    FakeLoop loop(16L, 60);
    loop.run(4, 1.0 / 128);
    loop.frame(2.0); // the fifth frame, begun at 4/16 s, takes two seconds
    loop.run(3, 1.0 / 128);
    EXPECT_EQ(loop.starts[4], 0.25);
    EXPECT_EQ(loop.starts[5], 2.25);   // at once
    EXPECT_EQ(loop.starts[6], 2.3125); // then the cap's period again, not the missed frames at once
    EXPECT_EQ(loop.starts[7], 2.375);
}

} // namespace
