// Every scene of the ring looks the same however it is reached. Three ways to each scene, each on a plug-in
// just initialised, the scene's textures held equal by one random state set just before the press that
// reaches it (with the virtual clock at one moment, so that its clock starts alike too):
//
//   in ring order     every scene before it draws a few frames, then Right; and with the values that
//                     InheritedLighting sets for inherited light, material and normalisation switched off,
//                     so that the scene shows only what the scenes before it really left. For the first
//                     scene, ring order is the start itself: H, Right and H again restart it.
//   as --scene N      as the Linux programs walk the ring to the first scene of --scene or --scenes: the
//                     first scene draws nothing, every scene between draws two frames; the explicit values
//                     on, as the plug-in ships.
//   by Left           the scene after it drawn a few frames, then Left; this scene passed on the way there
//                     without a frame of its own, so that the motion it carries from visit to visit is the
//                     same as in the other ways.
//
// The scene then draws four frames, and the last is compared with the ring-order picture under the
// reference pictures' tolerance rule. So a value InheritedLighting sets that is not what ring order leaves
// fails the first comparison, and state a scene takes from whichever scene ran before it fails the second or
// the third. Every frame has the loud synthetic signal and the same level, so the metaball surface's colour
// range stays a single level and its last hue, which the scenes after it are lit with, is the one
// InheritedLighting fixes.
//
// Only the metaball scene sets a viewport, the display's; after every press the view is narrowed again to
// the reference size, with the projection the display and that scene both set.
#include "picture_difference.h"
#include "picture_files.h"
#include "reference_frames.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/InheritedLighting.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scene/Scene.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t sceneSeed = 4321;
constexpr uint64_t sceneStartMicroseconds = uint64_t(7200) * 1000000u;
constexpr float level = 60.0f;
constexpr int framesBefore = 3; // in ring order, and in the scene after it before Left
constexpr int pictureFrames = 4;

// Scenes that cannot be held equal one way, and why: state the ring hands on as the scenes were made, which
// the scene after them leaves otherwise than the scene before.
struct Exception {
    const char *scene;
    const char *way;
    const char *reason;
};
constexpr Exception exceptions[] = {
    {"MetaballScene", "by Left",
     "it draws with the blend function the scene before it leaves, and the winding tunnel after it sets "
     "(GL_ONE, GL_ONE) where the cube stack before it leaves (GL_SRC_ALPHA, GL_ONE)"},
    {"TunnelScene", "by Left",
     "for its first ten seconds it binds no texture and shows what the scene before it left bound, which "
     "by Left are the square tunnel's pictures"},
    {"MessageScene", "by Left",
     "each start moves on to the next line of text, and this way starts the scene twice"},
};

// Scenes that show nothing in their first frames, and how far into their run their pictures are taken.
struct LaterMoment {
    const char *scene;
    double seconds; // virtual seconds between the press that reaches the scene and its first frame
};
constexpr LaterMoment laterMoments[] = {
    {"MessageScene", 10.0}, // its line fades in over ten seconds
};

uint64_t microsecondsBeforeFirstFrame(const char *scene) {
    for (const LaterMoment &m : laterMoments)
        if (std::strcmp(m.scene, scene) == 0)
            return uint64_t(m.seconds * 1e6);
    return 0;
}

const char *exceptionFor(const char *scene, const char *way) {
    for (const Exception &e : exceptions)
        if (std::strcmp(e.scene, scene) == 0 && std::strcmp(e.way, way) == 0)
            return e.reason;
    return nullptr;
}

// Switches InheritedLighting's explicit values off for the life of the object.
struct RingOrderAlone {
    RingOrderAlone() { setInheritedStateExplicit(false); }
    ~RingOrderAlone() { setInheritedStateExplicit(true); }
};

class Reached {
  public:
    explicit Reached(int position) : position(position) {}

    std::vector<uint8_t> inRingOrder() {
        const RingOrderAlone alone;
        StartedPlugin plugin;
        if (!start(plugin))
            return {};
        if (position == 1)
            restartTheFirstScene();
        for (int before = 1; before < position; ++before) {
            frames(framesBefore);
            if (std::strcmp(sceneRing()[size_t(before - 1)].name, "MetaballLatticeScene") == 0)
                keepLastVertexColour();
            press(before == position - 1, [] { director->nextScene(); });
        }
        return picture();
    }

    // The metaball lattice draws its surfaces from a colour array with colour material on, and leaves it on:
    // the material the scenes after it are lit with is the current colour after those draws, which GL leaves
    // undefined. Drivers that keep the last vertex's colour current hand on the surface's colour, and the
    // lit scenes after it are made for that; Mesa keeps the last glColor instead. So ring order is given the
    // surface's last colour here, as those drivers give it: the hue of its loudness band, with every frame
    // at one level the second of the pastel hues (1, 0.75, 0.5), and the surface's alpha 0.8.
    static void keepLastVertexColour() { glColor4f(1.0f, 0.75f, 0.5f, 0.8f); }

    std::vector<uint8_t> bySceneOption() {
        StartedPlugin plugin;
        if (!start(plugin))
            return {};
        if (position == 1)
            restartTheFirstScene();
        for (int before = 1; before < position; ++before) {
            frames(before == 1 ? 0 : 2);
            press(before == position - 1, [] { director->nextScene(); });
        }
        return picture();
    }

    std::vector<uint8_t> byLeft() {
        StartedPlugin plugin;
        if (!start(plugin))
            return {};
        const int after = position % director->sceneCount() + 1;
        for (int before = 1; before < after; ++before) {
            frames(before == 1 || before == position ? 0 : 2);
            press(false, [] { director->nextScene(); });
        }
        frames(framesBefore);
        press(true, [] { director->prevScene(); });
        return picture();
    }

  private:
    bool start(StartedPlugin &plugin) {
        vis = plugin.vis;
        frameCount = 0;
        return vis != nullptr;
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            renderFrame([this] { director->frame(level, vis, 1.0f); });
    }

    // As Render draws a frame: the identity model-view matrix pushed around the director's frame and draw,
    // so that updates, and the starts of presses between frames, run under the identity.
    template <class Step> void renderFrame(Step step) {
        fillSyntheticSignal(*vis, SyntheticSignal::loud, double(frameCount++) / 60.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glPushMatrix();
        step();
        director->draw(vis);
        glPopMatrix();
        platform::advanceVirtualClock(16667);
    }

    // Ring order for the first scene is the start itself: H, Right and H again start it anew, from the held
    // random state.
    static void restartTheFirstScene() {
        holdChoice();
        director->toggleHold();
        director->nextScene();
        director->toggleHold();
    }

    static void holdChoice() {
        seedRand15(sceneSeed);
        platform::setVirtualClock(sceneStartMicroseconds);
    }

    template <class Press> void press(bool reachesTheScene, Press pressKey) {
        if (reachesTheScene)
            holdChoice();
        pressKey();
        resizeView(referenceWidth, referenceHeight);
    }

    // The scene's own frames: its update and draw as Render runs them, without the director's frame timer,
    // which the clock's jump to the scene's moment would confuse.
    std::vector<uint8_t> picture() {
        Scene &scene = *director->currentScene();
        platform::advanceVirtualClock(microsecondsBeforeFirstFrame(sceneRing()[size_t(position - 1)].name));
        for (int i = 0; i < pictureFrames; ++i)
            renderFrame([&] { scene.update(level, vis, 1.0f); });
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return readReferenceView();
    }

    int position;
    winampVisModule *vis = nullptr;
    long frameCount = 0;
};

// The share of pixels with a channel above 8 of 255: the message scene's faint line of text covers about 2 %.
double litShare(const std::vector<uint8_t> &rgb) {
    long lit = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        lit += std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) > 8;
    return double(lit) / double(rgb.size() / 3);
}

std::string keep(const std::string &stem, const std::vector<uint8_t> &rgb) {
    const fs::path path = fs::absolute(stem + ".png");
    return writePicture(path, referenceWidth, referenceHeight, rgb)
               ? path.string()
               : "(could not write " + path.string() + ")";
}

class RingOrder : public ::testing::TestWithParam<int> {};

TEST_P(RingOrder, TheSceneLooksAsInRingOrderWhenReachedByTheSceneOptionAndByLeft) {
    const int position = GetParam() + 1;
    const char *name = sceneRing()[size_t(GetParam())].name;
    const std::string stem = std::to_string(position) + "_" + name;

    const std::vector<uint8_t> ringOrder = Reached(position).inRingOrder();
    ASSERT_EQ(ringOrder.size(), size_t(referenceWidth) * referenceHeight * 3) << "the plug-in did not start";
    EXPECT_GT(litShare(ringOrder), 0.01)
        << name << " shows too little in ring order to tell: " << keep(stem + "-ring-order", ringOrder);

    struct Way {
        const char *name;
        const char *file;
        std::vector<uint8_t> picture;
    } ways[] = {{"as --scene N", "scene-option", Reached(position).bySceneOption()},
                {"by Left", "left", Reached(position).byLeft()}};
    for (const Way &way : ways) {
        const PictureDifference difference = comparePictures(ringOrder, way.picture);
        const bool match = picturesMatch(difference, long(referenceWidth) * referenceHeight);
        if (const char *reason = exceptionFor(name, way.name)) {
            std::printf("%s %s: not compared, %s\n", name, way.name, reason);
            continue;
        }
        EXPECT_TRUE(match) << name << " reached " << way.name << ": " << difference.changedPixels
                           << " pixels differ from ring order beyond the tolerance, the largest step "
                           << difference.largestStep
                           << "\nring order: " << keep(stem + "-ring-order", ringOrder) << "\n"
                           << way.name << ": " << keep(stem + "-" + way.file, way.picture);
    }
}

std::string sceneName(const ::testing::TestParamInfo<int> &info) {
    return std::to_string(info.param + 1) + "_" + sceneRing()[size_t(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Ring, RingOrder, ::testing::Range(0, int(sceneRing().size())), sceneName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RingOrder);

} // namespace
