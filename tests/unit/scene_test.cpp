#include "recording_scene.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneAdvance, FallbackStepsEndOneFrameLate) {
    // 2500 steps of 0.016 add up to just below 40 in double precision, so the end comes one step later.
    RecordingScene scene(40.0, 1);
    scene.reset();
    int steps = 0;
    while (!scene.advance(0.016))
        ++steps;
    EXPECT_EQ(steps + 1, 2501);
}

TEST(SceneAdvance, StaysOverOnceOver) {
    RecordingScene scene(1.0, 1);
    scene.reset();
    EXPECT_TRUE(scene.advance(2.0));
    EXPECT_TRUE(scene.advance(0.0));
    EXPECT_TRUE(scene.advance(0.5));
}

TEST(SceneReset, KeepsLinksAndRunningTime) {
    RecordingScene a(40.0, 1), b(40.0, 2), c(40.0, 3);
    a.link(&b, &c);
    a.advance(12.0);
    a.reset();
    EXPECT_EQ(a.next(), &b);
    EXPECT_EQ(a.prev(), &c);
    EXPECT_EQ(a.runningTime(), 40.0);
    EXPECT_EQ(a.elapsedTime(), 0.0);
    a.setNext(&c);
    EXPECT_EQ(a.next(), &c);
    EXPECT_EQ(a.prev(), &c);
}

} // namespace
