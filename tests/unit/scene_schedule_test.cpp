// scene_schedule_test.cpp — the host's schedule of scenes: the list as written, which scene each moment and
// each frame shows, the scenes of a rendered span, and the director kept on the schedule frame by frame.
#include "recording_scene.h"
#include "scene_schedule.h"

#include "platform/platform.h"
#include "scene/SceneDirector.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(SceneList, PositionsAndRangesInTheOrderWritten) {
    struct Case {
        const char *text;
        std::vector<int> positions;
    } cases[] = {
        {"3,7,12-15", {3, 7, 12, 13, 14, 15}},
        {"15-12,1", {15, 14, 13, 12, 1}},
        {"29", {29}},
        {"5-5", {5}},
        {"2,2,02", {2, 2, 2}},
        {"27-29,1-2", {27, 28, 29, 1, 2}},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(parseSceneList(c.text, 29, error), c.positions) << c.text << ": " << error;
    }
}

TEST(SceneList, EachMistakeIsOnePhrase) {
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "the list is empty"},
        {"0", "0 is not a ring position from 1 to 29"},
        {"3,30", "30 is not a ring position from 1 to 29"},
        {"12-30", "30 is not a ring position from 1 to 29"},
        {"99999999999", "99999999999 is not a ring position from 1 to 29"},
        {"3,,7", "an entry is empty"},
        {"3,7,", "an entry is empty"},
        {"-3", "'-3' is neither a ring position nor a range of them"},
        {"3-", "'3-' is neither a ring position nor a range of them"},
        {"3-7-9", "'3-7-9' is neither a ring position nor a range of them"},
        {"three", "'three' is neither a ring position nor a range of them"},
        {"3 ,7", "'3 ' is neither a ring position nor a range of them"},
        {"+3", "'+3' is neither a ring position nor a range of them"},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(parseSceneList(c.text, 29, error), std::nullopt) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(SceneSchedule, TheRingFromAPosition) {
    EXPECT_EQ(ringFrom(3, 5), (std::vector<int>{3, 4, 5, 1, 2}));
    EXPECT_EQ(ringFrom(1, 5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ringFrom(5, 5), (std::vector<int>{5, 1, 2, 3, 4}));
}

// 3 and 7 for two seconds each from the music's beginning, the list again from its start when done.
TEST(SceneSchedule, TheSceneAtEachMoment) {
    const SceneSchedule schedule{{3, 7}, 2.0};
    struct Case {
        double seconds;
        long showing;
        int position;
    } cases[] = {
        {0.0, 0, 3}, {1.999, 0, 3}, {2.0, 1, 7}, {3.5, 1, 7},
        {4.0, 2, 3}, {5.9, 2, 3},   {6.0, 3, 7}, {3601.0, 1800, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(schedule.showingAt(c.seconds), c.showing) << c.seconds;
        EXPECT_EQ(schedule.positionOf(c.showing), c.position) << c.seconds;
    }
    EXPECT_EQ(schedule.startOf(3), 6.0);
    // Frame 9 at 30 frames a second is 0.3 s in exact arithmetic, where the fourth showing of 0.1 s begins;
    // 9.0 / 30 in binary falls just short of it.
    EXPECT_EQ((SceneSchedule{{1}, 0.1}).showingAt(9.0 / 30), 3);
}

// The scenes of a span, each with the moment of its first frame: the first at the span's start, however
// long before it that scene began.
TEST(SceneSchedule, TheScenesOfARenderedSpan) {
    struct Case {
        const char *what;
        SceneSchedule schedule;
        double start;
        long frames;
        int fps;
        std::vector<ScheduledScene> scenes;
    } cases[] = {
        {"six seconds of 3 and 7 for two each", {{3, 7}, 2.0}, 0.0, 12, 2, {{0.0, 3}, {2.0, 7}, {4.0, 3}}},
        {"from the middle of a scene", {{3, 7}, 2.0}, 3.0, 40, 10, {{3.0, 7}, {4.0, 3}, {6.0, 7}}},
        {"a change between frames begins at the next frame",
         {{1, 2}, 1.05},
         0.0,
         90,
         30,
         {{0.0, 1}, {32.0 / 30, 2}, {63.0 / 30, 1}}},
        {"a change on a frame in exact arithmetic",
         {{4, 5}, 0.1},
         0.0,
         10,
         30,
         {{0.0, 4}, {0.1, 5}, {0.2, 4}, {0.3, 5}}},
        {"showings no frame falls in are left out",
         {{1, 2, 3}, 0.025},
         0.0,
         3,
         20,
         {{0.0, 1}, {0.05, 3}, {0.1, 2}}},
        {"one frame", {{9}, 40.0}, 100.0, 1, 30, {{100.0, 9}}},
        {"no frames", {{9}, 40.0}, 0.0, 0, 30, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ScheduledScene> scenes = scenesOfSpan(c.schedule, c.start, c.frames, c.fps);
        ASSERT_EQ(scenes.size(), c.scenes.size());
        for (size_t i = 0; i < scenes.size(); ++i) {
            EXPECT_NEAR(scenes[i].start, c.scenes[i].start, 1e-9) << i;
            EXPECT_EQ(scenes[i].position, c.scenes[i].position) << i;
        }
    }
}

// The director kept on a schedule of 3 and 5 for a second each, on a ring of five recording scenes whose
// running time is 40 s: moved at the first frame of each showing, free to follow keys between, never moved
// by the running time.
class Steering : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        ring = recordingRing(5);
        director = std::make_unique<SceneDirector>(1024, 768, ring, SceneResources{});
        director->linkRing();
        RecordingScene::log.clear();
    }
    void TearDown() override { platform::clearVirtualClock(); }

    int shown() const { return ringPositionShown(*director); }

    // One frame at `seconds`: steered first, then the director's own frame.
    std::vector<SceneCall> frameAt(ScheduleSteering &steering, double seconds) {
        RecordingScene::log.clear();
        steering.beforeFrame(*director, seconds);
        director->frame(10.0f, nullptr, 1.0f);
        std::vector<SceneCall> calls = RecordingScene::log;
        calls.pop_back(); // the update every frame makes
        return calls;
    }

    std::vector<SceneEntry> ring;
    std::unique_ptr<SceneDirector> director;
};

TEST_F(Steering, TheFirstSceneIsReachedThroughTheRingWithTwoFramesInEachOnTheWay) {
    ScheduleSteering steering(SceneSchedule{{4, 1}, 1.0});
    std::vector<int> drawnIn;
    const int drawn = steering.reachFirstScene(*director, 0.0, [&](int frame) {
        EXPECT_EQ(frame, int(drawnIn.size()));
        director->frame(10.0f, nullptr, 1.0f);
        drawnIn.push_back(shown());
    });
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(framesOnTheWay(4), 4);
    EXPECT_EQ(drawnIn, (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(frameAt(steering, 0.0), std::vector<SceneCall>{}) << "just started, not again";

    // Where the list begins at the scene Init started, nothing is walked or restarted.
    SetUp();
    ScheduleSteering fromOne(SceneSchedule{{1, 4}, 1.0});
    EXPECT_EQ(fromOne.reachFirstScene(*director, 0.5, [](int) { FAIL() << "no frame on the way"; }), 0);
    EXPECT_EQ(frameAt(fromOne, 0.5), std::vector<SceneCall>{});
    // A list begun at another scene without the walk moves there at its first frame.
    SetUp();
    ScheduleSteering unwalked(SceneSchedule{{3}, 1.0});
    EXPECT_EQ(frameAt(unwalked, 0.0), (std::vector<SceneCall>{{3, "start"}, {3, "reset"}}));
}

TEST_F(Steering, TheListMovesTheShowKeysMoveItBetweenAndHoldRestartsInPlace) {
    ScheduleSteering steering(SceneSchedule{{3, 5}, 1.0});
    const std::vector<SceneCall> none;
    struct Step {
        const char *what;
        double seconds;
        void (*before)(SceneDirector &); // a key pressed before the frame, or nothing
        std::vector<SceneCall> calls;
        int shown;
    } steps[] = {
        {"the first frame", 0.0, nullptr, {{3, "start"}, {3, "reset"}}, 3},
        {"within the showing", 0.5, nullptr, none, 3},
        {"the next showing", 1.0, nullptr, {{5, "start"}, {5, "reset"}}, 5},
        {"Right between changes: the ring's next", 1.5, [](SceneDirector &d) { d.nextScene(); }, none, 1},
        {"the list takes over again", 2.0, nullptr, {{3, "start"}, {3, "reset"}}, 3},
        {"held, the change restarts the scene",
         3.0,
         [](SceneDirector &d) { d.toggleHold(); },
         {{3, "start"}, {3, "reset"}},
         3},
        {"released, the list goes on",
         4.0,
         [](SceneDirector &d) { d.toggleHold(); },
         {{3, "start"}, {3, "reset"}},
         3},
        {"a showing no frame fell in is passed over", 7.0, nullptr, {{5, "start"}, {5, "reset"}}, 5},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before)
            s.before(*director);
        EXPECT_EQ(frameAt(steering, s.seconds), s.calls);
        EXPECT_EQ(shown(), s.shown);
    }
}

// 45 s of one showing: the scene's own 40 s end and it runs on, not started afresh.
TEST_F(Steering, AShowingLongerThanTheScenesRunningTimeDoesNotRestartIt) {
    ScheduleSteering steering(SceneSchedule{{2, 3}, 45.0});
    frameAt(steering, 0.0);
    RecordingScene::log.clear();
    long starts = director->scenesStarted();
    for (int frame = 1; frame < 45 * 60; ++frame) {
        steering.beforeFrame(*director, frame / 60.0);
        director->frame(10.0f, nullptr, 1.0f);
    }
    EXPECT_GT(director->currentScene()->elapsedTime(), 40.0);
    EXPECT_EQ(director->scenesStarted(), starts);
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(frameAt(steering, 45.0), (std::vector<SceneCall>{{3, "start"}, {3, "reset"}}));
}

} // namespace
