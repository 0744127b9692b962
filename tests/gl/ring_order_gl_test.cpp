// The ring played as a person plays it: the real director, every scene after its real predecessor, each for a
// few loud frames, then Right; twice round, so that every scene also meets the state its predecessor leaves
// the second time. Testing each scene on fresh state (scenes_gl_test.cpp) never sees what one scene hands
// the next; this does. A scene joins it by joining the ring.
#include "gl_state.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/Multitexture.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int ringPosition() {
    for (int position = 1; position <= director->sceneCount(); ++position)
        if (director->scene(position) == director->currentScene())
            return position;
    return 0;
}

TEST(RingOrder, TwiceRoundWithRightEveryFewLoudFramesKeepsTheStacksAndRaisesNoError) {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    platform::setProfileOverride(vis->description, "width", 640);
    platform::setProfileOverride(vis->description, "height", 480);
    ASSERT_EQ(vis->Init(vis), 0);
    resizeView(160, 120); // hundreds of software-rendered frames stay cheap in a small corner
    const Multitexture multitexture;
    const StackDepths before = stackDepths(multitexture);
    const int scenes = director->sceneCount();
    ASSERT_GT(scenes, 0);

    constexpr int framesPerScene = 6;
    double seconds = 0;
    for (int visit = 0; visit < 2 * scenes; ++visit) {
        const int expected = visit % scenes + 1;
        ASSERT_EQ(ringPosition(), expected) << "visit " << visit;
        const std::string name = sceneRing()[size_t(expected - 1)].name;
        for (int frame = 0; frame < framesPerScene; ++frame) {
            // The last frame of a visit has Right down: the next scene starts in it.
            display.keyState[vkRight] = frame == framesPerScene - 1 ? 1 : 0;
            fillSyntheticSignal(*vis, SyntheticSignal::loud, seconds);
            platform::advanceVirtualClock(16667);
            seconds += 1.0 / 60;
            ASSERT_EQ(vis->Render(vis), 0) << name;
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR))
                << name << ", visit " << visit << ", frame " << frame;
            ASSERT_EQ(stackDepths(multitexture), before)
                << name << ", visit " << visit << ", frame " << frame;
        }
        display.keyState[vkRight] = 0;
    }
    EXPECT_EQ(ringPosition(), 1) << "twice round ends where it began";

    vis->Quit(vis);
    platform::clearProfileOverrides();
    platform::clearVirtualClock();
    platform::setMessageAnswerer(nullptr);
}

} // namespace
