// track_stream_test.cpp — what the sound device is handed: clip after clip with nothing between them however
// the device's buffers fall, a cut, a clip that came too late, and the window the analyser reads across a
// join.
#include "track_stream.h"

#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stereo clips whose samples count up from `first`, so that every sample says where it came from.
AudioClip countingClip(int frames, float first) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 2;
    clip.samples.resize(size_t(frames) * 2);
    std::iota(clip.samples.begin(), clip.samples.end(), first);
    return clip;
}

const AudioClip a = countingClip(5, 1.0f);   // 1 ... 10
const AudioClip b = countingClip(3, 101.0f); // 101 ... 106

// Writes `frames` frames in the device buffer sizes given, over and over, and returns what was written.
std::vector<float> writeInBuffers(TrackStream &stream, int frames, const std::vector<int> &buffers) {
    std::vector<float> out;
    for (size_t i = 0; frames > 0; ++i) {
        const int n = std::min(frames, buffers[i % buffers.size()]);
        std::vector<float> buffer(size_t(n) * 2, -1.0f);
        stream.write(buffer.data(), size_t(n), 2);
        out.insert(out.end(), buffer.begin(), buffer.end());
        frames -= n;
    }
    return out;
}

TEST(TrackStream, TheNextClipFollowsTheLastFrameOfTheOneBeforeWithNothingBetween) {
    const std::vector<float> expected = {1,   2,   3,   4,   5,   6,   7, 8, 9, 10, // a
                                         101, 102, 103, 104, 105, 106,              // b
                                         0,   0,   0,   0};                         // then silence
    const std::vector<std::vector<int>> bufferSizes = {{1}, {2}, {3}, {4}, {5}, {8}, {10}, {2, 5, 3}};
    for (const std::vector<int> &buffers : bufferSizes) {
        SCOPED_TRACE(testing::PrintToString(buffers));
        TrackStream stream;
        stream.queue(&a, 0);
        std::vector<float> out = writeInBuffers(stream, 1, buffers);
        stream.queue(&b, 1); // while a plays, as the player queues the next file
        EXPECT_FALSE(stream.exhausted());
        const std::vector<float> rest = writeInBuffers(stream, 9, buffers);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(out, expected);
        EXPECT_TRUE(stream.exhausted());
        EXPECT_EQ(stream.written(), 10);
        ASSERT_EQ(stream.placements().size(), 2u);
        EXPECT_EQ(stream.placements()[0].start, 0);
        EXPECT_EQ(stream.placements()[0].end, 5);
        EXPECT_EQ(stream.placements()[1].start, 5);
        EXPECT_EQ(stream.placements()[1].end, 8);
        EXPECT_EQ(stream.placements()[1].position, 1u);
    }
}

TEST(TrackStream, ACutEndsTheClipPlayingWhereTheNextBegins) {
    TrackStream stream;
    stream.cut(&a, 0);
    std::vector<float> out = writeInBuffers(stream, 2, {4});
    stream.queue(&a, 1);
    stream.cut(&b, 2); // drops what was queued
    const std::vector<float> rest = writeInBuffers(stream, 4, {4});
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 101, 102, 103, 104, 105, 106, 0, 0}));
    ASSERT_EQ(stream.placements().size(), 2u);
    EXPECT_EQ(stream.placements()[0].end, 2);
    EXPECT_EQ(stream.placements()[1].start, 2);

    stream.cut(&a, 3);
    writeInBuffers(stream, 1, {1});
    stream.stop();
    EXPECT_TRUE(stream.exhausted());
    EXPECT_EQ(writeInBuffers(stream, 2, {2}), (std::vector<float>{0, 0, 0, 0})) << "silence after a stop";
}

TEST(TrackStream, AClipQueuedTooLateStartsWhereItIsWritten) {
    TrackStream stream;
    stream.queue(&a, 0);
    std::vector<float> out = writeInBuffers(stream, 7, {4});
    stream.queue(&b, 1);
    const std::vector<float> rest = writeInBuffers(stream, 3, {4});
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out,
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(stream.placements()[1].start, 7);
}

TEST(TrackStream, WithoutADeviceTheStreamMovesOnUnwritten) {
    TrackStream stream;
    stream.queue(&a, 0);
    stream.write(nullptr, 4, 2);
    stream.queue(&b, 1);
    stream.write(nullptr, 2, 2);
    EXPECT_EQ(stream.written(), 6);
    EXPECT_EQ(stream.placements()[1].start, 5);
}

TEST(TrackStream, TheAnalysersWindowReachesAcrossTheJoin) {
    TrackStream stream;
    stream.queue(&a, 0);
    writeInBuffers(stream, 1, {1});
    stream.queue(&b, 1);
    writeInBuffers(stream, 7, {1});
    const auto placed = stream.placements();
    struct Case {
        int64_t end;
        std::vector<float> window; // four stereo frames
    };
    const Case cases[] = {
        {7, {7, 8, 9, 10, 101, 102, 103, 104}}, // the last two frames of a, the first two of b
        {2, {0, 0, 0, 0, 1, 2, 3, 4}},          // silence before the stream's start
        {10, {103, 104, 105, 106, 0, 0, 0, 0}}, // silence after the last clip
        {5, {3, 4, 5, 6, 7, 8, 9, 10}},         // just before the join: a alone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        std::vector<float> window(8, -1.0f);
        copyStream(placed, c.end, window, 2);
        EXPECT_EQ(window, c.window);
    }
    EXPECT_EQ(placementAt(placed, 4)->clip, &a);
    EXPECT_EQ(placementAt(placed, 5)->clip, &b);
    EXPECT_EQ(placementAt(placed, 9)->clip, &b) << "the last clip stays the one heard after its end";
    EXPECT_EQ(placementAt(placed, -1), nullptr);
}

TEST(TrackStream, ForgetsOnlyClipsThatEndedAndNeverTheNewest) {
    TrackStream stream;
    stream.queue(&a, 0);
    writeInBuffers(stream, 1, {1});
    stream.queue(&b, 1);
    writeInBuffers(stream, 7, {1});
    stream.forgetBefore(4);
    EXPECT_EQ(stream.placements().size(), 2u);
    stream.forgetBefore(5);
    ASSERT_EQ(stream.placements().size(), 1u);
    EXPECT_EQ(stream.placements()[0].clip, &b);
    stream.forgetBefore(100);
    EXPECT_EQ(stream.placements().size(), 1u);
}

} // namespace
