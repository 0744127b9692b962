// The cube lattice scene on a real GL context: the cube size and fog colour by loudness, the common angle in
// silence, the texture pair a start picks, the lattice as GL receives it (feedback mode): where the cells sit
// and which of them turn about which axis; and, through the plug-in, the very same pixels whether the scene
// is reached in ring order, by Right presses or started alone.
#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scene/SceneDirector.h"
#include "scenes/CubeLatticeScene.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The smallest box around some vertices, in eye coordinates.
struct Box {
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};
};

class CubeLatticeGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        // The generated pictures lie beside the test program.
        platform::setLibraryDirectory(std::filesystem::canonical("/proc/self/exe").parent_path().string());
        if (context->ready())
            library = std::make_unique<TextureLibrary>(&vis);
    }
    static void TearDownTestSuite() {
        library.reset();
        context.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene = std::make_unique<CubeLatticeScene>(40.0, 64.0f, 64.0f);
        scene->start(library.get());
    }
    void TearDown() override {
        scene.reset();
        platform::clearVirtualClock();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One frame as the director runs it.
    void frame(float level, float gain = 1.0f) {
        platform::advanceVirtualClock(16667);
        scene->update(level, &vis, gain);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(&vis);
    }

    // The draw in feedback mode through an orthographic box of ±10 units around the eye: every polygon as
    // eye coordinates, in the order drawn.
    std::vector<FeedbackPolygon> drawnInEyeCoordinates() {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        std::vector<FeedbackPolygon> drawn = feedbackPolygons(
            GL_3D, [&] { scene->draw(&vis); }, size_t(1) << 20);
        for (FeedbackPolygon &polygon : drawn)
            for (FeedbackVertex &v : polygon) {
                v.x = v.x / 64 * 20 - 10;
                v.y = v.y / 64 * 20 - 10;
                v.z = -(2 * v.z - 1) * 10;
            }
        return drawn;
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> library;
    static inline winampVisModule vis{};
    std::unique_ptr<CubeLatticeScene> scene;
};

Box boxAround(const std::vector<FeedbackPolygon> &polygons, size_t first, size_t count) {
    Box box;
    for (size_t p = first; p < first + count; ++p)
        for (const FeedbackVertex &v : polygons[p]) {
            const float xyz[3] = {v.x, v.y, v.z};
            for (int axis = 0; axis < 3; ++axis) {
                box.low[axis] = std::min(box.low[axis], xyz[axis]);
                box.high[axis] = std::max(box.high[axis], xyz[axis]);
            }
        }
    return box;
}

void expectBox(const Box &actual, const Box &expected, const char *what) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual.low[axis], expected.low[axis], 2e-3) << what << ", axis " << axis;
        EXPECT_NEAR(actual.high[axis], expected.high[axis], 2e-3) << what << ", axis " << axis;
    }
}

TEST_F(CubeLatticeGL, CubeSizeAndFogColourFollowTheLoudness) {
    // Size 0.3 + 0.00125 L; the next pastel hue every ten steps of L above 10, the first again above 100.
    struct Case {
        float level, gain;
        float size;
        GLfloat fog[4];
    } cases[] = {
        {0.0f, 1.0f, 0.3f, {1.0f, 0.5f, 0.5f, 0.1f}},
        {10.0f, 1.0f, 0.3125f, {1.0f, 0.5f, 0.5f, 0.1f}},
        {10.5f, 1.0f, 0.313125f, {1.0f, 0.75f, 0.5f, 0.1f}},
        {40.0f, 1.0f, 0.35f, {0.75f, 1.0f, 0.5f, 0.1f}},
        {95.0f, 1.0f, 0.41875f, {0.75f, 0.5f, 1.0f, 0.1f}},
        {50.0f, 2.0f, 0.425f, {0.75f, 0.5f, 1.0f, 0.1f}},
        {100.5f, 1.0f, 0.425625f, {1.0f, 0.5f, 0.5f, 0.1f}},
        {127.0f, 1.0f, 0.45875f, {1.0f, 0.5f, 0.5f, 0.1f}},
        {127.0f, 3.0f, 0.77625f, {1.0f, 0.5f, 0.5f, 0.1f}},
    };
    for (const Case &c : cases) {
        frame(c.level, c.gain);
        const std::vector<float> positions(std::begin(scene->cubePositions), std::end(scene->cubePositions));
        EXPECT_FLOAT_EQ(*std::max_element(positions.begin(), positions.end()), c.size)
            << "level " << c.level << " gain " << c.gain;
        EXPECT_EQ(*std::min_element(positions.begin(), positions.end()), 0.0f);
        GLvoid *pointer = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
        EXPECT_EQ(pointer, scene->cubePositions) << "the cubes are drawn from the rewritten positions";

        GLfloat fog[4];
        glGetFloatv(GL_FOG_COLOR, fog);
        EXPECT_EQ(std::vector<float>(fog, fog + 4), std::vector<float>(c.fog, c.fog + 4))
            << "level " << c.level << " gain " << c.gain;
    }
    GLint mode = 0;
    GLfloat density = 0, start = 0, end = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(mode, GL_EXP2);
    EXPECT_EQ(density, 0.01f);
    EXPECT_EQ(start, -50.0f);
    EXPECT_EQ(end, -20.0f);
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << "fog is switched off after the lattice";
}

TEST_F(CubeLatticeGL, InSilenceTheAngleGrowsByExactlyOneDegreeAFrame) {
    for (int n = 1; n <= 50; ++n) {
        frame(0.0f);
        ASSERT_EQ(scene->angle, float(n)) << "frame " << n;
    }
}

TEST_F(CubeLatticeGL, AtLoudness30TheFirstFrameTurnsTheAngleBackByThreeQuartersOfADegree) {
    // Update: spin direction −1, a = 30/30 = 1, so the angle gains −1 + 1 = 0; the wobble (−0.01) is inside
    // ±2.8125. Draw: the draw wobble (−0.01) is inside ±4.5, and −1 × 0.025 × 30 = −0.75.
    frame(30.0f);
    EXPECT_NEAR(scene->angle, -0.75f, 1e-5f);
    EXPECT_EQ(scene->spinDirection, -1);
}

TEST_F(CubeLatticeGL, StartDrawsThePairThenTheModeAndResetsOnlyTheWobbles) {
    struct Case {
        int pair, a, b;
    } cases[] = {{0, 0, 4}, {1, 1, 0}, {5, 10, 0}, {9, 12, 4}, {10, 14, 6}, {15, 19, 6}};
    for (const Case &c : cases) {
        frame(60.0f);
        const float angle = scene->angle;
        const int direction = scene->spinDirection;

        uint32_t seed = 0;
        seedRand15(seed);
        while (rand15() % 16 != c.pair)
            seedRand15(++seed);
        const int mode = rand15() % 30;
        const uint32_t after = rand15State();

        seedRand15(seed);
        scene->start(library.get());
        EXPECT_EQ(scene->pairChoice, c.pair);
        EXPECT_EQ(scene->modeChoice, mode) << "pair " << c.pair;
        EXPECT_EQ(rand15State(), after) << "two numbers drawn";
        EXPECT_EQ(scene->textureA, library->texture(c.a)) << "pair " << c.pair;
        EXPECT_EQ(scene->textureB, library->texture(c.b)) << "pair " << c.pair;
        EXPECT_EQ(scene->updateWobble, 0.0f);
        EXPECT_EQ(scene->drawWobble, 0.0f);
        EXPECT_EQ(scene->angle, angle) << "the angle carries over";
        EXPECT_EQ(scene->spinDirection, direction) << "the spin direction carries over";
    }
}

TEST_F(CubeLatticeGL, AtRestTheLatticeFillsTheSpaceAroundTheEye) {
    // Tick 0 and silence: no clock rotation; the lattice is moved by (−2, −2, −2) and each cell by
    // (−0.75, −0.75, −0.75), so cells −3 to 6 put the cube corners from −5.75 to 3.25, each cube 0.3 wide.
    platform::setVirtualClock(0);
    const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates();
    ASSERT_TRUE(drawn.size() == 3000 * 6 || drawn.size() == 3000 * 12)
        << "1000 cells, three copies, six faces (as quads or pairs of triangles): " << drawn.size();
    Box all;
    all.low[0] = all.low[1] = all.low[2] = -5.75f;
    all.high[0] = all.high[1] = all.high[2] = 3.55f;
    expectBox(boxAround(drawn, 0, drawn.size()), all, "the whole lattice");
}

TEST_F(CubeLatticeGL, EachCellTurnsOnlyAboutTheAxesOfItsNonZeroCoordinates) {
    // An angle of 1080 degrees makes the lattice's own turn (a third of it) a whole one, so only the cells'
    // turns remain: 0.2 i × 1080 = 216 i degrees about y, 0.14285715 j × 1080 about z, 0.1 k × 1080 = 108 k
    // about x. Cell (i, j, k) has its corner at (i − 2.75, j − 2.75, k − 2.75).
    platform::setVirtualClock(0);
    scene->angle = 1080.0f;
    const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates();
    ASSERT_TRUE(drawn.size() == 3000 * 6 || drawn.size() == 3000 * 12) << drawn.size();
    const size_t perCube = drawn.size() / 3000; // feedback may report each quad as two triangles

    // cos 216° = −0.809017, sin 216° = −0.587785; cos 108° = −0.309017, sin 108° = 0.951057;
    // 154.28572°: cos = −0.900969, sin = 0.433884.
    struct Case {
        int i, j, k;
        Box box;
    } cases[] = {
        // Not turned: the plain cube at its corner.
        {0, 0, 0, {{-2.75f, -2.75f, -2.75f}, {-2.45f, -2.45f, -2.45f}}},
        // About y: x' = x cos + z sin in [−0.419041, 0], z' = −x sin + z cos in [−0.242705, 0.176336].
        {1, 0, 0, {{-2.169041f, -2.75f, -2.992705f}, {-1.75f, -2.45f, -2.573664f}}},
        // About z: x' = x cos − y sin in [−0.400456, 0], y' = x sin + y cos in [−0.270291, 0.130165].
        {0, 1, 0, {{-3.150456f, -2.020291f, -2.75f}, {-2.75f, -1.619835f, -2.45f}}},
        // About x: y' = y cos − z sin in [−0.378022, 0], z' = y sin + z cos in [−0.092705, 0.285317].
        {0, 0, 1, {{-2.75f, -3.128022f, -1.842705f}, {-2.45f, -2.75f, -1.464683f}}},
    };
    for (const Case &c : cases) {
        const size_t cell = size_t(((c.i + 3) * 10 + (c.j + 3)) * 10 + (c.k + 3));
        for (size_t copy = 0; copy < 3; ++copy) {
            const size_t first = (cell * 3 + copy) * perCube;
            expectBox(boxAround(drawn, first, perCube), c.box, "a copy of a cell's cube");
        }
    }
}

// The cube lattice through the plug-in: each way of reaching it starts it from the same random state at the
// same tick, on a plug-in just initialised, and the pictures of its first frames must match exactly.
constexpr int viewWidth = 160, viewHeight = 120;
constexpr uint32_t latticeSeed = 4321;
constexpr uint64_t latticeStartMicroseconds = uint64_t(7200) * 1000000u;

class LatticeReached : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setMessageAnswerer(
            [](const platform::MessageRequest &) { return int(platform::answerNo); });
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        vis = winampVisGetHeader()->getModule(0);
        platform::setProfileOverride(vis->description, "width", 640);
        platform::setProfileOverride(vis->description, "height", 480);
        for (const SceneEntry &entry : sceneRing()) {
            ++latticePosition;
            if (std::strcmp(entry.name, "CubeLatticeScene") == 0)
                break;
        }
        ASSERT_LE(latticePosition, int(sceneRing().size())) << "the lattice is not in the ring";
    }
    void TearDown() override {
        platform::clearProfileOverrides();
        platform::clearVirtualClock();
        platform::setMessageAnswerer(nullptr);
    }

    void initialise() {
        ASSERT_EQ(vis->Init(vis), 0);
        resizeView(viewWidth, viewHeight);
        frames = 0;
    }

    // Frames of the director's current scene, loud, as Render runs them.
    void directorFrames(int count) {
        for (int i = 0; i < count; ++i) {
            platform::advanceVirtualClock(16667);
            fillSyntheticSignal(*vis, SyntheticSignal::loud, double(frames++) / 60.0);
            director->frame(100.0f, vis, 1.0f);
            director->draw(vis);
        }
    }

    // The lattice started straight after Init: no scene before it has run a frame.
    std::vector<uint8_t> startedAlone() {
        initialise();
        const SceneResources &shared = director->resources();
        ScenePtr lattice = sceneRing()[size_t(latticePosition - 1)].make(
            SceneArgs{40.0, float(viewWidth), float(viewHeight), shared.scripts.get(), shared.meshes.get(),
                      shared.model});
        seedRand15(latticeSeed);
        platform::setVirtualClock(latticeStartMicroseconds);
        lattice->start(shared.textureLibrary.get());
        lattice->reset();
        std::vector<uint8_t> picture = latticeFrames(*lattice);
        lattice.reset();
        vis->Quit(vis);
        return picture;
    }

    // The lattice reached with Right from the first scene, after the given frames in each scene before it
    // (none for the positions past scenesWithFrames).
    std::vector<uint8_t> reached(int framesEach, int scenesWithFrames) {
        initialise();
        for (int position = 1; position < latticePosition; ++position) {
            if (position <= scenesWithFrames)
                directorFrames(framesEach);
            if (position == latticePosition - 1) {
                seedRand15(latticeSeed);
                platform::setVirtualClock(latticeStartMicroseconds);
            }
            director->nextScene();
        }
        // The metaball scene sets the viewport and projection of the display size it was built with; the
        // test's view is smaller.
        resizeView(viewWidth, viewHeight);
        std::vector<uint8_t> picture = latticeFrames(*director->currentScene());
        vis->Quit(vis);
        return picture;
    }

    // Four frames at a moderate level, as the director runs them; the last one's pixels.
    std::vector<uint8_t> latticeFrames(Scene &lattice) {
        for (int i = 0; i < 4; ++i) {
            platform::advanceVirtualClock(16667);
            fillSyntheticSignal(*vis, SyntheticSignal::loud, double(frames++) / 60.0);
            lattice.update(20.0f, vis, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            lattice.draw(vis);
        }
        std::vector<uint8_t> rgb(viewWidth * viewHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, viewWidth, viewHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return rgb;
    }

    winampVisModule *vis = nullptr;
    int latticePosition = 0;
    long frames = 0;
};

TEST_F(LatticeReached, LooksTheSameInRingOrderByRightPressesAndStartedAlone) {
    const std::vector<uint8_t> alone = startedAlone();
    size_t lit = 0;
    for (uint8_t channel : alone)
        lit += channel > 0;
    ASSERT_GT(lit, alone.size() / 4) << "the lattice shows";

    struct Way {
        const char *name;
        int framesEach, scenesWithFrames;
    } ways[] = {
        {"in ring order, after every scene before it", 30, latticePosition - 1},
        {"by Right presses with a frame in each scene", 1, latticePosition - 1},
        {"after the cube stack's and the metaball scene's lights, the tunnel skipped", 30, 2},
    };
    for (const Way &way : ways) {
        const std::vector<uint8_t> picture = reached(way.framesEach, way.scenesWithFrames);
        ASSERT_EQ(picture.size(), alone.size());
        size_t different = 0;
        for (size_t i = 0; i < picture.size(); ++i)
            different += picture[i] != alone[i];
        EXPECT_EQ(different, 0u) << way.name
                                 << ": colour channels that differ from the lattice started alone";
    }
}

} // namespace
