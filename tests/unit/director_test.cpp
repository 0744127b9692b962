/*
 * Checks when the director starts, resets, updates and destroys its scenes, through scenes that
 * write each call to a shared log. The fixture stops the clock, empties that log and builds a
 * director whose ring is linked; a test then drives it by frames, arrows, hold or a host's
 * steering, and compares the current position and the log. The order of entries matters, because a
 * switch has to start the new scene before it resets it. Position counts from 1.
 */
#include "recording_scene.h"

#include "platform/platform.h"
#include "scene/SceneDirector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The virtual clock stands still, so every measurement of the frame timer falls back to 0.016 s and a 40 s
// scene lasts 2501 frames.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before a director exists, so that its timer never sees the real clock.
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        // The log and the count are static and outlive a test, so what the test before left has to
        // go.
        RecordingScene::log.clear();
        RecordingScene::destroyed = 0;
    }
    void TearDown() override { platform::clearVirtualClock(); }

    // Gives back a director that stands on scene 1 with an empty log: the start from the
    // construction and the reset from the linking are cleared away, so a test sees its own calls
    // alone.
    std::unique_ptr<SceneDirector> makeDirector(int scenes) {
        ring = recordingRing(scenes);
        auto director = std::make_unique<SceneDirector>(1024, 768, ring, SceneResources{});
        director->linkRing();
        RecordingScene::log.clear();
        return director;
    }

    static void frames(SceneDirector &director, int count) {
        for (int i = 0; i < count; ++i)
            director.frame(10.0f, nullptr, 1.0f);
    }

    // Needs a linked ring with at least one scene, since currentScene() is null otherwise.
    static int position(const SceneDirector &director) {
        return static_cast<RecordingScene *>(director.currentScene())->position;
    }

    std::vector<SceneEntry> ring;
};

TEST_F(DirectorTest, ConstructionStartsSceneOneAndLinkingResetsIt) {
    // Built by hand, because makeDirector would clear the very entries this test is about.
    ring = recordingRing(3);
    SceneDirector director(1024, 768, ring, SceneResources{});
    EXPECT_EQ(RecordingScene::log, (std::vector<SceneCall>{{1, "start"}}));
    EXPECT_EQ(director.currentScene(), nullptr);
    EXPECT_FALSE(director.holding());
    director.linkRing();
    EXPECT_EQ(position(director), 1);
    EXPECT_EQ(RecordingScene::log, (std::vector<SceneCall>{{1, "start"}, {1, "reset"}}));
    // The first frame updates scene 1 with the textures chosen at construction: no second start.
    director.frame(10.0f, nullptr, 1.0f);
    EXPECT_EQ(RecordingScene::log.back(), (SceneCall{1, "update"}));
    EXPECT_EQ(static_cast<RecordingScene *>(director.scene(1))->starts, 1);
}

TEST_F(DirectorTest, ArrowsWalkTheRingBothWaysWithWrapAround) {
    auto director = makeDirector(3);
    const struct {
        void (SceneDirector::*press)();
        // The walk starts on 1 and goes 3, 2, 3, 1, 2, so it crosses the seam between last and
        // first once in each direction.
        int expected;
    } presses[] = {
        {&SceneDirector::prevScene, 3}, {&SceneDirector::prevScene, 2}, {&SceneDirector::nextScene, 3},
        {&SceneDirector::nextScene, 1}, {&SceneDirector::nextScene, 2},
    };
    for (const auto &p : presses) {
        RecordingScene::log.clear();
        ((*director).*p.press)();
        EXPECT_EQ(position(*director), p.expected);
        // Each switch starts the new scene before it resets it.
        EXPECT_EQ(RecordingScene::log,
                  (std::vector<SceneCall>{{p.expected, "start"}, {p.expected, "reset"}}));
    }
}

TEST_F(DirectorTest, RunningTimeOverSwitchesAndUpdatesInTheSameFrame) {
    auto director = makeDirector(2);
    // 2500 × 0.016 s is 40 s, which is not yet over the running time; the next frame, at 40.016 s,
    // is.
    frames(*director, 2500);
    EXPECT_EQ(position(*director), 1);
    RecordingScene::log.clear();
    frames(*director, 1);
    EXPECT_EQ(position(*director), 2);
    // The update in the same frame goes to the new scene, so no frame is left undrawn and the old
    // scene gets no further call.
    EXPECT_EQ(RecordingScene::log, (std::vector<SceneCall>{{2, "start"}, {2, "reset"}, {2, "update"}}));
    frames(*director, 2501);
    EXPECT_EQ(position(*director), 1); // wraps from the last scene to the first
}

TEST_F(DirectorTest, HoldRestartsTheSameSceneUntilReleased) {
    auto director = makeDirector(3);
    director->toggleHold();
    RecordingScene::log.clear();
    director->nextScene();
    EXPECT_EQ(position(*director), 1);
    EXPECT_EQ(RecordingScene::log, (std::vector<SceneCall>{{1, "start"}, {1, "reset"}}));

    // Two whole running times: hold does not stop the clock of the scene, it makes the scene
    // follow itself.
    frames(*director, 2 * 2501);
    EXPECT_EQ(position(*director), 1);
    EXPECT_EQ(static_cast<RecordingScene *>(director->scene(1))->starts, 4); // construction, arrow, two ends
    // At most one frame of 0.016 s has passed since the last restart, which shows that the restart
    // also set the time back.
    EXPECT_LT(director->currentScene()->elapsedTime(), 0.02);

    director->toggleHold();
    frames(*director, 2501);
    EXPECT_EQ(position(*director), 2);
}

// Under a host's steering the running time moves nothing: a scene runs on past its 40 s, not restarted, until
// the host moves the show, as the arrows move it (hold restarts the scene where it is). The keys still work,
// and every start is counted.
TEST_F(DirectorTest, AHostSteersWhereAndWhenTheShowMoves) {
    auto director = makeDirector(3);
    director->steerFromHost(true);
    // 5002 frames of 0.016 s make 80.03 s, twice the running time, and still there is one start.
    frames(*director, 2 * 2501);
    EXPECT_EQ(position(*director), 1);
    EXPECT_EQ(static_cast<RecordingScene *>(director->scene(1))->starts, 1);
    EXPECT_GT(director->currentScene()->elapsedTime(), 80.0);

    const struct {
        void (*step)(SceneDirector &);
        int expected;
        // The whole log of the step. Showing the scene that is already on restarts it, while
        // positions outside 1 to 3 leave the log empty.
        std::vector<SceneCall> calls;
    } steps[] = {
        {[](SceneDirector &d) { d.showScene(3); }, 3, {{3, "start"}, {3, "reset"}}},
        {[](SceneDirector &d) { d.showScene(3); }, 3, {{3, "start"}, {3, "reset"}}},
        {[](SceneDirector &d) { d.nextScene(); }, 1, {{1, "start"}, {1, "reset"}}},
        {[](SceneDirector &d) {
             // Hold is switched on and off again within the step, so the steps after it run
             // without it. While it is on, the request for scene 2 restarts scene 1.
             d.toggleHold();
             d.showScene(2);
             d.toggleHold();
         },
         1,
         {{1, "start"}, {1, "reset"}}},
        {[](SceneDirector &d) { d.showScene(0); }, 1, {}},
        {[](SceneDirector &d) { d.showScene(4); }, 1, {}},
    };
    for (const auto &s : steps) {
        RecordingScene::log.clear();
        s.step(*director);
        EXPECT_EQ(position(*director), s.expected);
        EXPECT_EQ(RecordingScene::log, s.calls);
    }
    EXPECT_EQ(director->scenesStarted(), 5); // construction, two shows, an arrow, a held restart

    director->steerFromHost(false);
    // The held restart set scene 1 back to zero, so it has its full 40 s to run before the show
    // moves on.
    frames(*director, 2501);
    EXPECT_EQ(position(*director), 2) << "the running time moves the show again";
    EXPECT_EQ(director->scenesStarted(), 6);
}

TEST_F(DirectorTest, UpdateGetsLevelAndGain) {
    auto director = makeDirector(1);
    director->frame(87.0f, nullptr, 2.5f);
    auto *scene = static_cast<RecordingScene *>(director->currentScene());
    EXPECT_EQ(scene->lastLevel, 87.0f);
    EXPECT_EQ(scene->lastGain, 2.5f);
}

TEST_F(DirectorTest, EmptyRingRunsAndIgnoresArrows) {
    auto director = makeDirector(0);
    director->nextScene();
    director->prevScene();
    director->toggleHold();
    frames(*director, 30);
    EXPECT_EQ(director->currentScene(), nullptr);
    // The timer counts frames even with nothing to show.
    EXPECT_EQ(director->timer().frames(), 30);
}

TEST_F(DirectorTest, DestroysEveryScene) {
    // The fixture's ring is still alive at this point, so the five destructions come from the
    // director's end and not from the ring's.
    makeDirector(5).reset();
    EXPECT_EQ(RecordingScene::destroyed, 5);
}

} // namespace
