// The spectrum analyser judged by what the plug-in makes of it: synthetic signals go in, the plug-in's own
// band meter and level tracker read the record that comes out.
#include "audio/SpectrumAnalyser.h"
#include "audio/level.h"
#include "demo_track.h"
#include "plugin/vis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int rate = 44100;

// Decibels below full scale to a peak amplitude: 0 gives 1.0, -6 gives about 0.5, -20 gives 0.1.
double amplitudeOf(double dbfs) { return std::pow(10.0, dbfs / 20.0); }

// Stereo, the same in both channels.
std::vector<float> stereo(double seconds, auto sample) {
    // Two floats to a frame, so one second is 44100 frames and 88200 floats; a fraction of a frame
    // is cut off.
    std::vector<float> samples(size_t(seconds * rate) * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i)
        samples[2 * i] = samples[2 * i + 1] = float(sample(double(i) / rate));
    return samples;
}

std::vector<float> sine(double hz, double dbfs, double seconds = 1.0) {
    return stereo(seconds, [&](double t) { return amplitudeOf(dbfs) * std::sin(2 * pi * hz * t); });
}

// Uniform white noise with this RMS level.
std::vector<float> whiteNoise(double dbfs, double seconds = 1.0) {
    // A fixed seed makes the same noise on every run, so the calibrated ranges cannot fail by
    // chance. The unsigned state wraps at 2 to the 32nd, which the generator relies on.
    uint32_t state = 12345;
    return stereo(seconds, [&](double) {
        state = state * 1664525u + 1013904223u;
        // The state is mapped to -1 up to just under 1. Uniform values there have an RMS of 1 /
        // sqrt(3), so the factor sqrt(3) brings the RMS to the wanted level: at -12 dBFS the RMS
        // is 0.25 and the peaks reach 0.435.
        return amplitudeOf(dbfs) * std::sqrt(3.0) * (double(state) / 2147483648.0 - 1.0);
    });
}

// Two kicks a second: a sine falling from about 160 Hz to 48 Hz, peaking at −1 dBFS, fading in 0.15 s.
std::vector<float> kickPattern(double seconds) {
    return stereo(seconds, [](double t) {
        const double since = std::fmod(t, 0.5);
        // The phase is the integral of the falling pitch 48 + 110 × exp(-since / 0.035), which
        // starts at 158 Hz. Multiplying that pitch by the time instead would bend the sweep, since
        // the phase must add up all the pitches passed so far.
        const double phase = 2 * pi * (48.0 * since + 110.0 * 0.035 * (1.0 - std::exp(-since / 0.035)));
        return 0.89 * std::exp(-since / 0.15) * std::sin(phase);
    });
}

// The meter's reading of the record filled from the samples up to `seconds`.
int meterAt(SpectrumAnalyser &analyser, const std::vector<float> &samples, double seconds) {
    winampVisModule vis{};
    // The count is in frames, not floats, and marks the moment of the reading: the analyser looks
    // at the newest samples before it. It must not pass the end of the clip, so callers keep
    // `seconds` within the length they generated.
    analyser.analyse(samples.data(), size_t(seconds * rate), 2, vis);
    return bandLevel(&vis, 1, 20);
}

TEST(SpectrumAnalyser, MeterReadsSteadySignalsAsCalibrated) {
    struct Case {
        const char *name;
        std::vector<float> samples;
        int lowest, highest; // the meter's range over a second, one reading per 30th
    } cases[] = {
        {"silence", std::vector<float>(size_t(rate) * 2, 0.0f), 0, 0},
        {"100 Hz at -30 dBFS", sine(100, -30), 5, 12},
        {"100 Hz at -6 dBFS", sine(100, -6), 38, 55},
        {"100 Hz at 0 dBFS", sine(100, 0), 50, 70},
        {"2 kHz at -6 dBFS, above the band", sine(2000, -6), 0, 0},
        {"white noise at -12 dBFS", whiteNoise(-12), 22, 55},
        {"white noise at -40 dBFS", whiteNoise(-40), 0, 5},
    };
    SpectrumAnalyser analyser;
    for (const Case &c : cases) {
        // Both start at the far end of the meter's range, 0 to 127, so that the first reading
        // replaces them.
        int lowest = 127, highest = 0;
        // Frame 3 is 0.1 s in, which hands over 4410 frames. That is more than a whole window, so
        // no reading is lowered by the silence assumed before the clip.
        for (int frame = 3; frame < 30; ++frame) {
            const int reading = meterAt(analyser, c.samples, frame / 30.0);
            lowest = std::min(lowest, reading);
            highest = std::max(highest, reading);
        }
        EXPECT_GE(lowest, c.lowest) << c.name;
        EXPECT_LE(highest, c.highest) << c.name;
    }
}

TEST(SpectrumAnalyser, LevelFollowsKickDrums) {
    const std::vector<float> kicks = kickPattern(4.0);
    SpectrumAnalyser analyser;
    // Steps of 0.5 are exact in binary, so the beats stay on the kicks. The last one is 3.5, whose
    // second reading at 3.95 s still lies inside the 4 s clip. The envelope is at 72% of its start
    // 0.05 s after a kick and at 5% after 0.45 s.
    for (double beat = 1.0; beat < 3.9; beat += 0.5) {
        EXPECT_GE(meterAt(analyser, kicks, beat + 0.05), 40) << "on the kick at " << beat;
        EXPECT_LE(meterAt(analyser, kicks, beat + 0.45), 12) << "before the kick after " << beat;
    }
    // The plug-in's tracker rises on each kick and sinks between them, never to the top.
    float level = 0.0f;
    float highest = 0.0f, lowestAfterFirstKick = 127.0f;
    for (int frame = 1; frame < 120; ++frame) {
        winampVisModule vis{};
        // 44100 / 30 is exactly 1470 frames a step, so the integer division loses nothing; frame
        // 119 ends at 174930 of the 176400 frames.
        analyser.analyse(kicks.data(), size_t(frame * rate / 30), 2, vis);
        // The tracker works from its own last value, so the frames must come in order and the
        // level must be carried from one to the next.
        level = trackLevel(&vis, level, 1, 20);
        highest = std::max(highest, level);
        // The climb from the starting level of 0 would count as a low, so the first second is left
        // out.
        if (frame > 30)
            lowestAfterFirstKick = std::min(lowestAfterFirstKick, level);
    }
    EXPECT_GE(highest, 30.0f);
    EXPECT_LT(highest, 127.0f);
    EXPECT_LE(lowestAfterFirstKick, highest - 10.0f);
}

TEST(SpectrumAnalyser, BinsLieOnALinearAxisUpToHalfTheSampleRate) {
    struct Case {
        double hz;
        int sampleRate;
        // For example 5000 × 1152 / 44100 = 130.6 gives bin 131, and 100 × 1152 / 8000 = 14.4
        // gives 14.
        int bin; // hz × 1152 / sampleRate, rounded
    } cases[] = {
        {1000, 44100, 26}, {1000, 48000, 24}, {5000, 44100, 131}, {10000, 22050, 522}, {100, 8000, 14}};
    SpectrumAnalyser analyser;
    for (const Case &c : cases) {
        std::vector<float> mono(4096);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = float(0.01 * std::sin(2 * pi * c.hz * double(i) / c.sampleRate)); // below the top byte
        winampVisModule vis{};
        // The sample rate is not passed on: the bin depends on the ratio of tone to rate alone,
        // which is why one analyser serves all the cases.
        analyser.analyse(mono.data(), mono.size(), 1, vis);
        const unsigned char *spectrum = vis.spectrumData[0];
        // max_element returns the first of equal values. If the tone were loud enough to hold
        // several neighbouring bins at the top byte, the lowest of them would be found instead of
        // the centre, hence the small amplitude above.
        EXPECT_EQ(std::max_element(spectrum, spectrum + visSamples) - spectrum, c.bin)
            << c.hz << " Hz at " << c.sampleRate;
    }
}

TEST(SpectrumAnalyser, ReadsInt16AsItReadsFloat) {
    std::vector<int16_t> whole(4000);
    std::vector<float> scaled(whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        // i / 2 is the frame number, so both channels of a frame get the same value.
        whole[i] = int16_t(std::lround(12000.0 * std::sin(2 * pi * 150.0 * double(i / 2) / rate)));
        // Dividing a 16-bit value by a power of two is exact in a float, so the two records can be
        // compared byte for byte without a tolerance.
        scaled[i] = float(whole[i]) / 32768.0f;
    }
    SpectrumAnalyser analyser;
    winampVisModule fromInt{}, fromFloat{};
    analyser.analyse(whole.data(), whole.size() / 2, 2, fromInt);
    analyser.analyse(scaled.data(), scaled.size() / 2, 2, fromFloat);
    EXPECT_EQ(std::memcmp(fromInt.spectrumData, fromFloat.spectrumData, sizeof fromInt.spectrumData), 0);
    EXPECT_EQ(std::memcmp(fromInt.waveformData, fromFloat.waveformData, sizeof fromInt.waveformData), 0);
    // Two empty records would also compare equal; this shows that there was a signal to compare.
    EXPECT_GT(bandLevel(&fromInt, 1, 20), 0);
}

TEST(SpectrumAnalyser, KeepsTheChannelsApartAndGivesMonoToBoth) {
    std::vector<float> leftOnly(2 * 2048, 0.0f), mono(2048);
    for (size_t i = 0; i < mono.size(); ++i)
        leftOnly[2 * i] = mono[i] = float(0.5 * std::sin(2 * pi * 100.0 * double(i) / rate));
    SpectrumAnalyser analyser;
    winampVisModule vis{};
    analyser.analyse(leftOnly.data(), 2048, 2, vis);
    // 100 Hz falls at 100 × 1152 / 44100 = 2.6, so its peak is in bin 3.
    EXPECT_GT(vis.spectrumData[0][3], 100);
    EXPECT_EQ(*std::max_element(vis.spectrumData[1], vis.spectrumData[1] + visSamples), 0);
    // The meter divides the first channel by the band's width twice: the left alone barely moves it.
    EXPECT_GE(bandLevel(&vis, 1, 20), 1);
    EXPECT_LE(bandLevel(&vis, 1, 20), 3);

    // The record is reused on purpose: its second channel holds an empty spectrum from the call
    // before, so the comparison fails if mono fills the first channel alone.
    analyser.analyse(mono.data(), mono.size(), 1, vis);
    EXPECT_EQ(std::memcmp(vis.spectrumData[0], vis.spectrumData[1], visSamples), 0);
    EXPECT_EQ(std::memcmp(vis.waveformData[0], vis.waveformData[1], visSamples), 0);
}

TEST(SpectrumAnalyser, WaveformHoldsTheNewestSamplesAsSignedBytes) {
    struct Case {
        float sample;
        // The sample times 128, kept within -128 to 127 and stored as two's complement: -0.5
        // becomes -64, which reads as 192, and 1.0 would be 128 but stops at 127.
        unsigned char byte;
    } cases[] = {{0.0f, 0}, {0.5f, 64}, {-0.5f, 192}, {1.0f, 127}, {-1.0f, 128}, {3.0f, 127}, {-3.0f, 128}};
    SpectrumAnalyser analyser;
    for (const Case &c : cases) {
        std::vector<float> mono(2000, 0.25f);
        mono.back() = c.sample; // the newest sample is the last waveform byte
        winampVisModule vis{};
        analyser.analyse(mono.data(), mono.size(), 1, vis);
        EXPECT_EQ(vis.waveformData[0][visSamples - 1], c.byte) << c.sample;
        // The oldest byte still shows the 0.25 that fills the clip, 0.25 × 128 = 32.
        EXPECT_EQ(vis.waveformData[0][0], 32);
    }
}

TEST(SpectrumAnalyser, TooFewSamplesCountAsSilenceBeforeThem) {
    const std::vector<float> loud = sine(100, -6);
    SpectrumAnalyser analyser;
    winampVisModule vis{};
    analyser.analyse(loud.data(), 0, 2, vis);
    EXPECT_EQ(bandLevel(&vis, 1, 20), 0);
    EXPECT_EQ(vis.waveformData[1][0], 0);
    analyser.analyse(loud.data(), 300, 2, vis); // a quarter of a window
    EXPECT_GT(bandLevel(&vis, 1, 20), 0);
    // The same tone fills the whole window at 0.5 s, so the short clip has to read lower.
    EXPECT_LT(bandLevel(&vis, 1, 20), meterAt(analyser, loud, 0.5));
}

TEST(AudioDemoTrack, WalksTheLevelThroughItsRangeSectionBySection) {
    const AudioClip track = makeDemoTrack();
    ASSERT_EQ(track.sampleRate, 44100);
    ASSERT_EQ(track.channels, 2);
    EXPECT_NEAR(track.seconds(), 90.0, 1.0);
    EXPECT_LE(*std::max_element(track.samples.begin(), track.samples.end()), 1.0f);
    // A second build must match sample for sample: the track may not depend on chance or on
    // anything left over from the first.
    EXPECT_EQ(track.samples, makeDemoTrack().samples);

    SpectrumAnalyser analyser;
    // Declared outside the loop over the sections, so each section starts from the level the one
    // before it left, as in a continuous playback.
    float level = 0.0f;
    for (const DemoSection &section : demoTrackSections()) {
        double sum = 0.0;
        int frames = 0, topReadings = 0;
        for (double t = section.start; t < section.end; t += 1.0 / 30, ++frames) {
            winampVisModule vis{};
            analyser.analyse(track.samples.data(), size_t(t * track.sampleRate), 2, vis);
            // The comparison adds 1 for each reading at the top of the meter.
            topReadings += bandLevel(&vis, 1, 20) == 127;
            level = trackLevel(&vis, level, 1, 20);
            sum += level;
        }
        const double mean = sum / frames;
        // A section that is neither loud nor called intro or breakdown has no limits of its own;
        // it is still played through for the level it hands on.
        if (section.loud) {
            EXPECT_GT(mean, 95.0) << section.name;
            EXPECT_GT(topReadings, 0) << section.name;
        } else if (std::string(section.name) == "intro" || std::string(section.name) == "breakdown") {
            EXPECT_LT(mean, 40.0) << section.name;
            EXPECT_EQ(topReadings, 0) << section.name;
        }
    }
}

} // namespace
