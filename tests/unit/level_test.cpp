/*
 * Checks how a frame's spectrum becomes a level. bandLevel reduces a band of both channels to one
 * whole number, cut at 127, and trackLevel moves the previous level towards that reading. The
 * caller keeps the level and passes it back in each frame, as track does here.
 */
#include "audio/level.h"
#include "plugin/vis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills each channel with one value, so a band's mean is known whatever its bounds.
winampVisModule spectrum(unsigned char channel0, unsigned char channel1) {
    winampVisModule vis{};
    std::memset(vis.spectrumData[0], channel0, visSamples);
    std::memset(vis.spectrumData[1], channel1, visSamples);
    return vis;
}

// The end bin is excluded: 1 to 20 is 19 bins. Divisions drop the remainder, as in 255 / 19 = 13.
TEST(BandLevel, DividesTheFirstChannelTwice) {
    struct Case {
        unsigned char channel0, channel1;
        int bandStart, bandEnd;
        int expected;
    } cases[] = {
        {100, 100, 1, 20, 105}, // (1900 / 19 + 1900) / 19
        {255, 255, 1, 20, 127}, // 268 is cut to the top
        {255, 0, 1, 20, 13},     {0, 100, 1, 20, 100},
        {0, 0, 1, 20, 0},        {10, 50, 1, 2, 60}, // a one-bin band divides by 1
        {255, 255, 1, 400, 127},
    };
    for (const Case &c : cases) {
        winampVisModule vis = spectrum(c.channel0, c.channel1);
        EXPECT_EQ(bandLevel(&vis, c.bandStart, c.bandEnd), c.expected)
            << int(c.channel0) << "/" << int(c.channel1) << " over " << c.bandStart << ".." << c.bandEnd;
    }
}

TEST(BandLevel, ReadsOnlyTheBinsOfTheBand) {
    winampVisModule vis = spectrum(0, 0);
    vis.spectrumData[1][0] = 255;  // below the band
    vis.spectrumData[1][20] = 255; // the bin after the band
    vis.spectrumData[1][19] = 190; // the last bin of the band
    // 190 / 19 = 10; either neighbouring bin would make it 445 / 19 = 23.
    EXPECT_EQ(bandLevel(&vis, 1, 20), 10);
}

std::vector<float> track(float level, int reading, int frames) {
    winampVisModule vis = spectrum(0, (unsigned char)reading); // channel 1 alone gives its mean
    std::vector<float> levels;
    for (int i = 0; i < frames; ++i) {
        level = trackLevel(&vis, level, 1, 20);
        levels.push_back(level);
    }
    return levels;
}

// Nineteen steps of 5 reach 95, five steps of 1 reach 100, and three more frames show it staying
// there.
TEST(TrackLevel, RisesFastThenSlowlyAndStopsAtTheReading) {
    std::vector<float> expected;
    for (int v = 5; v <= 95; v += 5)
        expected.push_back(float(v));
    for (int v = 96; v <= 100; ++v)
        expected.push_back(float(v));
    expected.insert(expected.end(), 3, 100.0f);
    EXPECT_EQ(track(0.0f, 100, int(expected.size())), expected);
}

// Frame 99 reaches 0; two more show it never goes negative.
TEST(TrackLevel, FallsOneStepPerFrame) {
    std::vector<float> levels = track(100.0f, 0, 102);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(levels[size_t(i)], float(99 - i)) << "frame " << i;
    EXPECT_EQ(levels[100], 0.0f);
    EXPECT_EQ(levels[101], 0.0f);
}

// A gap of 6 adds 1, a gap of 7 adds 5.
TEST(TrackLevel, SixBelowTheReadingIsTheSlowStep) {
    EXPECT_EQ(track(94.0f, 100, 2), (std::vector<float>{95.0f, 96.0f}));
    EXPECT_EQ(track(93.0f, 100, 1), (std::vector<float>{98.0f}));
}

} // namespace
