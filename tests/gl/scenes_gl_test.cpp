// Every scene of the ring, through one table: what its start draws from the random source, that its draw
// leaves the model-view stack as it found it, that hundreds of frames at quiet and loud levels raise no GL
// error, and that loud music shows. A scene joins these tests with one line in sceneCases.
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/Multitexture.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scene/SceneDirector.h"
#include "scene_gl_fixture.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SceneCase {
    const char *name; // the ring entry's name
    int startDraws;   // random numbers its start takes
    bool loudShows;   // a loud frame looks clearly different from a silent one
};

// One line per scene, in ring order.
// clang-format off
const SceneCase sceneCases[] = {
    {"CubeStackScene", 1, true},
    {"MetaballScene", 2, true},
    {"TunnelScene", 2, true},
    {"SquareTunnelScene", 2, true},
    {"OverlayStackScene", 2, true},
    {"CubeLatticeScene", 2, true},
    {"TileSpiralScene", 2, true},
    {"TileCorkscrewScene", 2, true},
    {"TileTrailScene", 2, false},
    {"BoxFanScene", 2, true},
    {"RibbonBloomScene", 1, true},
    {"QuadSwarmScene", 1, true},
    {"MetaballLatticeScene", 3, true},
    {"PanelTunnelScene", 2, false},
    {"PetalFanScene", 1, true},
    {"GateCorridorScene", 1, true},
    {"KaleidoscopeScene", 1, true},
    {"FountainScene", 401, false},
    {"DiscTunnelScene", 1, true},
    {"DiscColumnScene", 1, true},
    {"DiscRosetteScene", 1, false},
    {"MessageScene", 0, false},
    {"WireBlobScene", 1, true},
    {"StrandStarScene", 1, true},
    {"RibbonCarouselScene", 1, true},
    {"NestedCubeScene", 2, true},
    {"CubeSpiralScene", 2, true},
    {"SparkSwarmScene", 2, true},
    {"ModelShellScene", 2, true},
};
// clang-format on

// Scenes whose constructors take random numbers, and how many; every later start picks its textures from
// the sequence they leave. A scene not named here takes none.
struct ConstructorDraws {
    const char *name;
    int draws;
};
// clang-format off
const ConstructorDraws constructorDraws[] = {
    {"TileSpiralScene", 2916},
    {"FountainScene", 2000},
};
// clang-format on

const SceneCase *caseFor(const char *name) {
    for (const SceneCase &c : sceneCases)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

// The plug-in runs on an offscreen display, drawn into a small corner of it to keep hundreds of software-
// rendered frames cheap; its director supplies the resources, and each test builds the scene under test
// afresh from its ring entry, so that scenes are tested one at a time.
constexpr int viewWidth = 160, viewHeight = 120;

class RingScene : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        platform::setMessageAnswerer(
            [](const platform::MessageRequest &) { return int(platform::answerNo); });
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        vis = winampVisGetHeader()->getModule(0);
        platform::setProfileOverride(vis->description, "width", 640);
        platform::setProfileOverride(vis->description, "height", 480);
        ASSERT_EQ(vis->Init(vis), 0);
        resizeView(viewWidth, viewHeight);
        entry = &sceneRing()[size_t(GetParam())];
        expected = caseFor(entry->name);
        ASSERT_NE(expected, nullptr) << entry->name << " has no line in sceneCases";
    }
    void TearDown() override {
        scene.reset();
        vis->Quit(vis);
        platform::clearProfileOverrides();
        platform::clearVirtualClock();
        platform::setMessageAnswerer(nullptr);
    }

    void make() {
        const SceneResources &shared = director->resources();
        scene = entry->make(SceneArgs{40.0, float(viewWidth), float(viewHeight), shared.scripts.get(),
                                      shared.meshes.get(), shared.model});
    }

    void build() {
        make();
        scene->start(director->resources().textureLibrary.get());
        scene->reset();
    }

    // One frame as the director runs it; true when GL reported no error.
    bool frame(float level, float gain, SyntheticSignal signal) {
        platform::advanceVirtualClock(16667);
        fillSyntheticSignal(*vis, signal, double(frames++) / 60.0);
        scene->update(level, vis, gain);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(vis);
        return glGetError() == GL_NO_ERROR;
    }

    std::vector<uint8_t> pixels() {
        std::vector<uint8_t> rgb(viewWidth * viewHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, viewWidth, viewHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    winampVisModule *vis = nullptr;
    const SceneEntry *entry = nullptr;
    const SceneCase *expected = nullptr;
    ScenePtr scene{nullptr, [](Scene *) {}};
    long frames = 0;
};

TEST_P(RingScene, StartTakesItsRandomNumbers) {
    make();
    for (uint32_t seed : {0u, 1u, 12345u}) {
        seedRand15(seed);
        for (int i = 0; i < expected->startDraws; ++i)
            rand15();
        const uint32_t after = rand15State();
        seedRand15(seed);
        scene->start(director->resources().textureLibrary.get());
        EXPECT_EQ(rand15State(), after) << entry->name << " from seed " << seed;
    }
}

TEST_P(RingScene, HundredsOfFramesAtAnyLevelKeepTheStackAndRaiseNoError) {
    struct Run {
        float level, gain;
    } runs[] = {{0, 1}, {60, 1}, {127, 1}, {0, 3}, {60, 3}, {127, 3}};
    for (const Run &run : runs) {
        build();
        GLint depthBefore = 0, depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        for (int i = 0; i < 600; ++i) {
            ASSERT_TRUE(
                frame(run.level, run.gain, run.level > 0 ? SyntheticSignal::loud : SyntheticSignal::silent))
                << entry->name << " level " << run.level << " gain " << run.gain << " frame " << i;
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
            ASSERT_EQ(depthAfter, depthBefore) << entry->name << " frame " << i;
        }
    }
}

TEST_P(RingScene, LoudMusicShows) {
    if (!expected->loudShows)
        GTEST_SKIP() << entry->name << " looks the same loud and quiet";
    build();
    for (int i = 0; i < 120; ++i)
        frame(0.0f, 1.0f, SyntheticSignal::silent);
    const std::vector<uint8_t> silent = pixels();
    build();
    for (int i = 0; i < 120; ++i)
        frame(127.0f, 1.0f, SyntheticSignal::loud);
    const std::vector<uint8_t> loud = pixels();
    size_t different = 0;
    for (size_t i = 0; i < silent.size(); i += 3)
        different += std::abs(int(silent[i]) - int(loud[i])) +
                         std::abs(int(silent[i + 1]) - int(loud[i + 1])) +
                         std::abs(int(silent[i + 2]) - int(loud[i + 2])) >
                     12; // some pictures are dark: a faint but certain difference counts
    EXPECT_GT(different, silent.size() / 3 / 20) << entry->name << ": fewer than 5% of the pixels changed";
}

std::string sceneName(const ::testing::TestParamInfo<int> &info) {
    return std::to_string(info.param + 1) + "_" + sceneRing()[size_t(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Ring, RingScene, ::testing::Range(0, int(sceneRing().size())), sceneName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RingScene);

// The painted textures leave the random source at 0; then the constructors, in ring order, take their
// numbers, and scene 1's start its own. A constructor that takes one number too many or too few, or a ring
// built out of order, moves every later start's choice of textures.
TEST(RingConstruction, InitLeavesTheRandomSourceAfterEveryConstructorsDrawsAndTheFirstStart) {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    seedRand15(12345); // whatever came before Init
    ASSERT_EQ(vis->Init(vis), 0);
    const uint32_t afterInit = rand15State();
    vis->Quit(vis);
    platform::setMessageAnswerer(nullptr);

    int draws = 0;
    for (const SceneEntry &entry : sceneRing())
        for (const ConstructorDraws &c : constructorDraws)
            draws += std::strcmp(c.name, entry.name) == 0 ? c.draws : 0;
    const SceneCase *first = caseFor(sceneRing()[0].name);
    ASSERT_NE(first, nullptr);
    draws += first->startDraws;
    seedRand15(0);
    for (int i = 0; i < draws; ++i)
        rand15();
    EXPECT_EQ(afterInit, rand15State()) << draws << " numbers after the painted textures' last seed of 0";
}

// What that state means on the screen: after 4,916 constructor draws from 0 the first start's number is
// 23869, row 23869 % 19 = 5 of the cube stack's pairs, picture 22 on unit 0 and picture 4 on unit 1.
TEST(RingConstruction, TheFirstFrameAfterInitShowsTheTexturePairThatStateChooses) {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    ASSERT_EQ(vis->Init(vis), 0);
    ASSERT_STREQ(sceneRing()[0].name, "CubeStackScene");
    fillSyntheticSignal(*vis, SyntheticSignal::loud, 0.0);
    platform::advanceVirtualClock(16667);
    ASSERT_EQ(vis->Render(vis), 0);
    const Multitexture multitexture;
    const TextureLibrary &library = *director->resources().textureLibrary;
    EXPECT_EQ(readTextureUnit(multitexture, GL_TEXTURE0_ARB).texture, library.texture(21)) << "picture 22";
    EXPECT_EQ(readTextureUnit(multitexture, GL_TEXTURE1_ARB).texture, library.texture(3)) << "picture 4";
    vis->Quit(vis);
    platform::clearVirtualClock();
    platform::setMessageAnswerer(nullptr);
}

} // namespace
