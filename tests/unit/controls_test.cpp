/*
 * Runs the key handling on a real SceneDirector whose scenes merely record what is done to them. A
 * test describes the keyboard one frame at a time, and the Controls carry gain, band and held keys
 * from one frame to the next, so letting go of a key takes a frame without it. The effects are
 * read back from the Controls and from the director's current scene. The title test at the end
 * needs no director; it moves the virtual clock by hand.
 */
#include "recording_scene.h"

#include "platform/platform.h"
#include "plugin/frame.h"
#include "scene/SceneDirector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ring = recordingRing(3);
        director = std::make_unique<SceneDirector>(1024, 768, ring, SceneResources{});
        // Until the ring is linked the director has no current scene, and position() would follow
        // a null pointer.
        director->linkRing();
    }

    // One frame with exactly these keys down.
    void frame(std::initializer_list<uint8_t> down) {
        // The whole keyboard is handed over afresh, so a key not named here counts as released in
        // this frame.
        uint8_t keys[256] = {};
        for (uint8_t key : down)
            keys[key] = 1;
        applyKeys(c, keys, *director);
    }

    int position() const { return static_cast<RecordingScene *>(director->currentScene())->position; }

    std::vector<SceneEntry> ring;
    std::unique_ptr<SceneDirector> director;
    Controls c;
};

TEST_F(ControlsTest, HeldGainKeysActEveryFrameAndSpaceResets) {
    float expected = 1.0f;
    for (int i = 0; i < 100; ++i) {
        frame({vkF7});
        // The same float product in the same order as the handler's, so it can be compared
        // exactly; pow rounds differently and needs the tolerance below.
        expected *= 0.97f;
    }
    EXPECT_EQ(c.gain, expected);
    EXPECT_NEAR(c.gain, std::pow(0.97, 100), 1e-6);
    // 0.97 to the 100th is about 0.048, so the gain is not held at a twentieth.
    EXPECT_LT(c.gain, 1.0f / 20.0f);
    frame({vkSpace});
    EXPECT_EQ(c.gain, 1.0f);
    frame({vkF8});
    frame({vkF8});
    EXPECT_EQ(c.gain, 1.03f * 1.03f);
}

// 1.03 to the 3,000th power is past the largest float: without a ceiling, a minute of F8 makes the gain
// infinite and the scenes' carried-over angles NaN.
TEST_F(ControlsTest, HeldF8StopsAtAMillionAndSpaceStillResets) {
    // The ceiling is reached after some 470 frames, since 1.03 to the 468th is just over a
    // million; the rest must not move the gain.
    for (int i = 0; i < 5000; ++i)
        frame({vkF8});
    EXPECT_EQ(c.gain, 1.0e6f);
    frame({vkSpace});
    EXPECT_EQ(c.gain, 1.0f);
}

TEST_F(ControlsTest, BandKeysStayInsideTheirBounds) {
    struct Case {
        uint8_t key;
        int bandStart, bandEnd;
        // The end moves in steps of 5 and is then held between start + 1 and 400: F11 takes 10..14
        // to 9, which becomes 11, and F12 takes 398 to 403, which becomes 400.
        int expectedStart, expectedEnd;
    } cases[] = {
        {vkF9, 1, 20, 1, 20},    {vkF9, 5, 20, 4, 20},    {vkF10, 19, 20, 19, 20}, {vkF10, 5, 20, 6, 20},
        {vkF11, 1, 5, 1, 2},     {vkF11, 1, 3, 1, 2},     {vkF11, 10, 30, 10, 25}, {vkF11, 10, 14, 10, 11},
        {vkF12, 1, 398, 1, 400}, {vkF12, 1, 400, 1, 400}, {vkF12, 1, 20, 1, 25},
    };
    for (const Case &k : cases) {
        // A fresh Controls also forgets the keys held in the case before. F11 comes four times
        // running with no release between, and would act only the first time.
        c = Controls{};
        c.bandStart = k.bandStart;
        c.bandEnd = k.bandEnd;
        frame({k.key});
        EXPECT_EQ(c.bandStart, k.expectedStart)
            << "key " << int(k.key) << " on " << k.bandStart << ".." << k.bandEnd;
        EXPECT_EQ(c.bandEnd, k.expectedEnd)
            << "key " << int(k.key) << " on " << k.bandStart << ".." << k.bandEnd;
    }
}

TEST_F(ControlsTest, EdgeKeysActOncePerPress) {
    for (int i = 0; i < 5; ++i)
        frame({vkRight});
    EXPECT_EQ(position(), 2);
    // The release: without this empty frame the next press would count as the same one.
    frame({});
    frame({vkRight});
    EXPECT_EQ(position(), 3);

    c.bandEnd = 100;
    for (int i = 0; i < 4; ++i)
        frame({vkF11});
    EXPECT_EQ(c.bandEnd, 95);

    frame({vkH});
    frame({vkH});
    EXPECT_TRUE(director->holding());
    frame({});
    frame({vkH});
    EXPECT_FALSE(director->holding());
}

TEST_F(ControlsTest, SpaceComesLastInAFrame) {
    // F12 and F8 would leave an end of 25 and a gain of 1.03; the defaults survive because space
    // is applied after them.
    frame({vkF12, vkF9, vkF8, vkSpace});
    EXPECT_EQ(c.gain, 1.0f);
    EXPECT_EQ(c.bandStart, 1);
    EXPECT_EQ(c.bandEnd, 20);
    // The edge keys were latched all the same: still down, they do not act again.
    frame({vkF12});
    EXPECT_EQ(c.bandEnd, 20);
}

TEST_F(ControlsTest, EscapeStaysRequested) {
    frame({});
    EXPECT_FALSE(c.quitRequested);
    frame({vkEscape});
    frame({});
    EXPECT_TRUE(c.quitRequested);
}

TEST(FrameTitle, FirstFrameThenAtMostOnceASecond) {
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    Controls c;
    char title[128];
    ASSERT_TRUE(updateTitle(c, title, sizeof title));
    EXPECT_EQ(std::string(title), "Vellumbra Tannix. Current Frames Per Second: 1");
    int changes = 0;
    for (int i = 0; i < 120; ++i) { // two seconds at 60 frames a second
        platform::advanceVirtualClock(16667);
        if (updateTitle(c, title, sizeof title))
            ++changes;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(std::string(title), "Vellumbra Tannix. Current Frames Per Second: 61");
    // The virtual clock belongs to the whole program, so later tests would inherit it.
    platform::clearVirtualClock();
}

} // namespace
