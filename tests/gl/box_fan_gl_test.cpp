// The box fan scene on a real GL context with the plug-in's pictures: where its ten boxes land, how large
// they are and how they are tinted (caught in feedback mode), the loudness range its updates keep and the
// tint that follows from it, the turning in silence, and the texture pair and unit modes a start picks,
// with both units textured and the normal array off whatever the scene before left.
#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/PastelHues.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/BoxFanScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct Point {
    double x, y, z;
};

// One drawn box in eye coordinates: the corners of its bounding box and the colour of its first vertex.
struct DrawnBox {
    Point low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    FeedbackVertex first;
};

class BoxFanGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        if (!context->ready())
            return;
        // The plug-in's own pictures, in the folder this program was built into.
        platform::setLibraryDirectory(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
        library = std::make_unique<TextureLibrary>(winampVisGetHeader()->getModule(0));
    }
    static void TearDownTestSuite() {
        library.reset();
        platform::setLibraryDirectory("");
        context.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_TRUE(library);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        seedRand15(0);
    }
    void TearDown() override {
        platform::clearVirtualClock();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One update, stepMicroseconds after the last.
    void update(BoxFanScene &scene, float level, float gain = 1.0f, uint64_t stepMicroseconds = 16000) {
        platform::advanceVirtualClock(stepMicroseconds);
        scene.update(level, &vis, gain);
    }

    void drawOnIdentity(BoxFanScene &scene) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw(&vis);
    }

    // Draws the scene in feedback mode through an orthographic box of ±100 around the eye, so that window
    // coordinates map straight back to eye coordinates, and returns the ten boxes in drawing order.
    std::vector<DrawnBox> drawnBoxes(BoxFanScene &scene) {
        const double extent = 100.0;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -extent, extent);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const std::vector<FeedbackPolygon> drawn =
            feedbackPolygons(GL_3D_COLOR, [&] { drawOnIdentity(scene); });

        // Feedback may split a quad into triangles; either way each box gives the same number of polygons.
        std::vector<DrawnBox> boxes(BoxFanScene::fanBoxes);
        EXPECT_EQ(drawn.size() % boxes.size(), 0u);
        const size_t perBox = std::max<size_t>(drawn.size() / boxes.size(), 1);
        for (size_t p = 0; p < drawn.size() && p / perBox < boxes.size(); ++p) {
            DrawnBox &box = boxes[p / perBox];
            if (p % perBox == 0)
                box.first = drawn[p][0];
            for (const FeedbackVertex &w : drawn[p]) {
                const Point v{(2.0 * (w.x - viewport[0]) / viewport[2] - 1.0) * extent,
                              (2.0 * (w.y - viewport[1]) / viewport[3] - 1.0) * extent,
                              -(2.0 * w.z - 1.0) * extent};
                box.low = {std::min(box.low.x, v.x), std::min(box.low.y, v.y), std::min(box.low.z, v.z)};
                box.high = {std::max(box.high.x, v.x), std::max(box.high.y, v.y), std::max(box.high.z, v.z)};
            }
        }
        return boxes;
    }

    // The first seed whose next two random numbers give this pair choice and then this mode choice.
    static uint32_t seedGiving(int pair, int mode) {
        for (uint32_t seed = 0;; ++seed) {
            seedRand15(seed);
            const int r = rand15() % 10;
            if (r == pair && rand15() % 20 == mode)
                return seed;
        }
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> library;
    winampVisModule vis{};
};

TEST_F(BoxFanGL, BoxesStandOnTheOrbitComeCloserAndWidenWithLoudness) {
    struct Case {
        float level;
        uint64_t clockMicroseconds; // scene clock of the one update: the orbit angle
        Point centre;               // eye coordinates, the look-at one unit back included
        Point halfEdge;
        float quietest, loudest; // the range after the update
    } cases[] = {
        // Silence: cubes of half-edge 1, 20 units out; the silence leaves the range empty.
        {0, 1570796, {1.0, 0.0, -21.0}, {1.0, 1.0, 1.0}, 0.0f, 0.0f},
        // 127: 0.05 × 127 − 20 − 1 = −14.65; (1 + 127 × 0.016666668) × (1 + 0.1 × 127) = 42.6983 across.
        {127, 3141593, {0.0, -1.0, -14.65}, {42.6983, 42.6983, 1.0}, 127.0f, 127.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        BoxFanScene scene(40.0, 64.0f, 64.0f);
        scene.start(library.get());
        update(scene, c.level, 1.0f, c.clockMicroseconds);
        EXPECT_EQ(scene.range.quietest, c.quietest);
        EXPECT_EQ(scene.range.loudest, c.loudest);

        // Unturned, so that every box is square to the axes.
        scene.pulse.spin = 0.0f;
        GLint depth = 0, depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        const std::vector<DrawnBox> boxes = drawnBoxes(scene);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depth);

        for (size_t k = 0; k < boxes.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "box " << k);
            const DrawnBox &box = boxes[k];
            EXPECT_NEAR((box.low.x + box.high.x) / 2, c.centre.x, 1e-3);
            EXPECT_NEAR((box.low.y + box.high.y) / 2, c.centre.y, 1e-3);
            EXPECT_NEAR((box.low.z + box.high.z) / 2, c.centre.z, 1e-3);
            EXPECT_NEAR((box.high.x - box.low.x) / 2, c.halfEdge.x, 1e-3);
            EXPECT_NEAR((box.high.y - box.low.y) / 2, c.halfEdge.y, 1e-3);
            EXPECT_NEAR((box.high.z - box.low.z) / 2, c.halfEdge.z, 1e-3);
            // A first loudness, or silence, lies in band 1: PastelHues[1] at 40 %.
            EXPECT_FLOAT_EQ(box.first.r, 1.0f);
            EXPECT_FLOAT_EQ(box.first.g, 0.75f);
            EXPECT_FLOAT_EQ(box.first.b, 0.5f);
            EXPECT_FLOAT_EQ(box.first.a, 0.4f);
        }
    }
}

TEST_F(BoxFanGL, FirstUpdateSetsBothBoundsAndTheTintFollowsTheRange) {
    struct Step {
        float level, gain;
        float quietest, loudest; // the range after the update
        int band;                // PastelHues index of every box vertex
    } steps[] = {
        {30, 2, 60, 60, 1},  // the first loudness is both bounds
        {50, 2, 60, 100, 0}, // louder than ever: the top band
        {0, 1, 0, 100, 1},   // quieter than ever: the bottom band; tenths of 10 from here on
        {95, 1, 0, 100, 0},  // above 90
        {85, 1, 0, 100, 9},  // above 80
        {15, 1, 0, 100, 2},  // above 10
        {10, 1, 0, 100, 1},  // not above 10
    };
    BoxFanScene scene(40.0, 64.0f, 64.0f);
    scene.start(library.get());
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "level " << s.level << " gain " << s.gain);
        update(scene, s.level, s.gain);
        EXPECT_EQ(scene.range.quietest, s.quietest);
        EXPECT_EQ(scene.range.loudest, s.loudest);

        // Drawing reads the range and leaves it as update left it.
        drawOnIdentity(scene);
        EXPECT_EQ(scene.range.quietest, s.quietest);
        EXPECT_EQ(scene.range.loudest, s.loudest);
        const Rgb &hue = PastelHues[s.band];
        for (const float *colour : scene.colours) {
            EXPECT_EQ(colour[0], hue.r);
            EXPECT_EQ(colour[1], hue.g);
            EXPECT_EQ(colour[2], hue.b);
            EXPECT_EQ(colour[3], 0.4f);
        }
    }
}

TEST_F(BoxFanGL, SilenceTurnsTheFanOneDegreeAFrame) {
    BoxFanScene scene(40.0, 64.0f, 64.0f);
    scene.start(library.get());
    for (int i = 0; i < 10; ++i)
        update(scene, 127);
    for (int i = 0; i < 100; ++i) {
        const float spin = scene.pulse.spin;
        update(scene, 0);
        EXPECT_EQ(scene.pulse.spin, spin + 1.0f) << "frame " << i;
    }
}

TEST_F(BoxFanGL, StartPicksThePairAndTheModeAndDrawSetsBothUnits) {
    struct Unit {
        int library; // TextureLibrary index of the bound texture
        bool generated;
        GLint generationMode, environment;
    };
    struct Case {
        int pair, mode;
        Unit unit0, unit1;
    } cases[] = {
        {0, 10, {5, false, GL_SPHERE_MAP, GL_MODULATE}, {6, false, GL_SPHERE_MAP, GL_MODULATE}},
        {9, 11, {6, true, GL_OBJECT_LINEAR, GL_DECAL}, {13, true, GL_OBJECT_LINEAR, GL_BLEND}},
        {5, 19, {3, true, GL_OBJECT_LINEAR, GL_DECAL}, {0, true, GL_OBJECT_LINEAR, GL_BLEND}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pair " << c.pair << " mode " << c.mode);
        const uint32_t seed = seedGiving(c.pair, c.mode);
        const uint32_t after = rand15State();
        seedRand15(seed);
        BoxFanScene scene(40.0, 64.0f, 64.0f);
        EXPECT_TRUE(scene.start(library.get()));
        EXPECT_EQ(rand15State(), after);
        EXPECT_EQ(scene.pairChoice, c.pair);
        EXPECT_EQ(scene.modeChoice, c.mode);

        // What an earlier scene may leave: texturing off on both units, unit 0 active, the normal array on.
        for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
            scene.multitexture.activeTexture(unit);
            glDisable(GL_TEXTURE_2D);
        }
        glEnableClientState(GL_NORMAL_ARRAY);

        update(scene, 60);
        drawOnIdentity(scene);
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        EXPECT_EQ(active, GL_TEXTURE1_ARB);

        const std::pair<GLenum, Unit> units[] = {{GL_TEXTURE0_ARB, c.unit0}, {GL_TEXTURE1_ARB, c.unit1}};
        for (const auto &[unit, expected] : units) {
            SCOPED_TRACE(testing::Message() << "unit " << (unit - GL_TEXTURE0_ARB));
            scene.multitexture.activeTexture(unit);
            GLint bound = 0, generationMode = 0, environment = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &generationMode);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
            EXPECT_EQ(GLuint(bound), library->texture(expected.library));
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_S)), expected.generated);
            EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_T)), expected.generated);
            EXPECT_EQ(generationMode, expected.generationMode);
            EXPECT_EQ(environment, expected.environment);
        }
        scene.multitexture.activeTexture(GL_TEXTURE1_ARB);
    }
}

} // namespace
