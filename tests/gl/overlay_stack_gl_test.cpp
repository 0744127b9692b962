// The overlay stack scene on a real GL context with the plug-in's pictures: the opacity of its layers by
// loudness (the low-byte wrap included, also far past the level range), the seven layers of grid and cube at
// their phases as GL receives them (feedback mode, against the painter drawn directly at phases worked out by
// hand), the texture units by pair and mode, and the two random numbers its start takes.
#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/OverlayPainter.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/OverlayStackScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Seven layers of a 40 × 41 grid strip and a clipped cube: far more than the default feedback buffer holds.
constexpr size_t feedbackFloats = size_t(1) << 21;

struct UnitState {
    bool textured;
    GLuint texture;
    bool generating; // S and T alike
    GLint generationMode;
    GLint environment;
};

class OverlayStackGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        // The plug-in's own pictures, in the folder this program was built into.
        platform::setLibraryDirectory(std::filesystem::canonical("/proc/self/exe").parent_path().string());
        if (context->ready())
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
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene = std::make_unique<OverlayStackScene>(40.0, 64.0f, 64.0f);
        scene->start(library.get());
    }
    void TearDown() override {
        scene.reset();
        platform::clearVirtualClock();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One update, 16 ms after the last.
    void frame(float level, float gain) {
        platform::advanceVirtualClock(16000);
        scene->update(level, &vis, gain);
    }

    static GLint integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    UnitState unit(GLenum which) {
        scene->multitexture.activeTexture(which);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), glIsEnabled(GL_TEXTURE_GEN_T));
        GLint modeS = 0, modeT = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &modeS);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &modeT);
        EXPECT_EQ(modeS, modeT);
        UnitState state{glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, GLuint(integer(GL_TEXTURE_BINDING_2D)),
                        glIsEnabled(GL_TEXTURE_GEN_S) == GL_TRUE, modeS, 0};
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &state.environment);
        scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
        return state;
    }

    // The first seed whose first random number, modulo 18, is r.
    static uint32_t seedGiving(int r) {
        for (uint32_t seed = 0;; ++seed) {
            seedRand15(seed);
            if (rand15() % 18 == r)
                return seed;
        }
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> library;
    winampVisModule vis{};
    std::unique_ptr<OverlayStackScene> scene;
};

void expectUnit(const UnitState &actual, const UnitState &expected, const char *what) {
    EXPECT_EQ(actual.textured, expected.textured) << what;
    EXPECT_EQ(actual.texture, expected.texture) << what;
    EXPECT_EQ(actual.generating, expected.generating) << what;
    EXPECT_EQ(actual.generationMode, expected.generationMode) << what;
    EXPECT_EQ(actual.environment, expected.environment) << what;
}

TEST_F(OverlayStackGL, EveryLayerIsWhiteWithTheAlphaOfTheLoudnessLowByte) {
    // t = whole part of (0.025 L)²; alpha = low eight bits of (t + 12) × 5.
    struct Case {
        float level, gain;
        int alpha;
    } cases[] = {
        {0, 1, 60},    // t 0
        {127, 1, 110}, // 3.175² = 10.08: t 10
        {125, 2, 255}, // L 250, 6.25² = 39.06: t 39, 51 × 5 = 255
        {250, 1, 255}, // the same loudness from the level alone
        {253, 1, 4},   // 6.325² = 40.006: t 40, 52 × 5 = 260 wraps to 4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gain " << c.gain);
        frame(c.level, c.gain);
        EXPECT_EQ(OverlayStackScene::layerAlpha(c.level * c.gain), c.alpha);
        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(
            GL_3D_COLOR, [&] { scene->draw(&vis); }, feedbackFloats);
        ASSERT_FALSE(drawn.empty());
        for (const FeedbackPolygon &polygon : drawn)
            for (const FeedbackVertex &v : polygon) {
                ASSERT_EQ(v.r, 1.0f);
                ASSERT_EQ(v.g, 1.0f);
                ASSERT_EQ(v.b, 1.0f);
                ASSERT_EQ(std::lround(v.a * 255), c.alpha);
            }
    }
}

TEST(OverlayStackAlpha, StaysTheLowByteFarPastTheLevelRangeAndHasNoWholeNumberOnlyAtInfinity) {
    struct Case {
        float loudness;
        int alpha;
    } cases[] = {
        // 0.025 in single precision is 0.025000000372529: (25000.000372529)² = 625000018.6, whose low
        // eight bits are 82; (82 + 12) × 5 = 470, low byte 214. (t + 12) × 5 no longer fits an int here.
        {1e6f, 214},
        // A gain grown to infinity leaves no whole number to take the bits of: drawn as in silence.
        {std::numeric_limits<float>::infinity(), 60},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OverlayStackScene::layerAlpha(c.loudness), c.alpha) << "loudness " << c.loudness;
}

TEST_F(OverlayStackGL, SevenLayersOfGridThenCubeAtPhasesSetBySpin) {
    struct Case {
        float spin;
        std::array<float, 7> grid; // k + (0.0025 k + 0.0125) spin
        std::array<float, 7> cube; // k (0.001 spin + 1) + 0.005 spin
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
        {100, {1.25f, 2.5f, 3.75f, 5, 6.25f, 7.5f, 8.75f}, {0.5f, 1.6f, 2.7f, 3.8f, 4.9f, 6.0f, 7.1f}},
        {-40, {-0.5f, 0.4f, 1.3f, 2.2f, 3.1f, 4.0f, 4.9f}, {-0.2f, 0.76f, 1.72f, 2.68f, 3.64f, 4.6f, 5.56f}},
    };
    const OverlayPainter painter;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "spin " << c.spin);
        scene->pulse.spin = c.spin;
        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(
            GL_3D, [&] { scene->draw(&vis); }, feedbackFloats);
        const std::vector<FeedbackPolygon> expected = feedbackPolygons(
            GL_3D,
            [&] {
                for (int k = 0; k < 7; ++k) {
                    painter.warpedGridOverlay(c.grid[size_t(k)]);
                    painter.spinningCubeOverlay(c.cube[size_t(k)]);
                }
            },
            feedbackFloats);
        ASSERT_EQ(drawn.size(), expected.size());
        for (size_t p = 0; p < drawn.size(); ++p) {
            ASSERT_EQ(drawn[p].size(), expected[p].size()) << "polygon " << p;
            for (size_t v = 0; v < drawn[p].size(); ++v) {
                ASSERT_NEAR(drawn[p][v].x, expected[p][v].x, 0.01) << "polygon " << p << " vertex " << v;
                ASSERT_NEAR(drawn[p][v].y, expected[p][v].y, 0.01) << "polygon " << p << " vertex " << v;
            }
        }
    }
}

TEST_F(OverlayStackGL, TextureUnitsByPairAndMode) {
    const GLuint A = scene->textures.A, B = scene->textures.B;
    ASSERT_NE(A, B);
    const bool on = true;
    const UnitState firstUnit0{on, A, false, GL_SPHERE_MAP, GL_DECAL};
    const UnitState firstUnit1{on, B, on, GL_OBJECT_LINEAR, GL_BLEND};
    const UnitState secondUnit0{on, B, false, GL_SPHERE_MAP, GL_MODULATE};
    const UnitState secondUnit1{on, A, on, GL_EYE_LINEAR, GL_BLEND};
    struct Case {
        int choice, mode;
        UnitState unit0, unit1;
    } cases[] = {
        {0, 0, firstUnit0, firstUnit1},    {17, 18, firstUnit0, firstUnit1},
        {3, 19, secondUnit0, secondUnit1}, {0, 33, secondUnit0, secondUnit1},
        {4, 0, secondUnit0, secondUnit1},  {4, 18, secondUnit0, secondUnit1},
        {5, 18, firstUnit0, firstUnit1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << " mode " << c.mode);
        scene->choice = c.choice;
        scene->mode = c.mode;
        // What an earlier scene may have left: both units bare, generation on unit 0, none on unit 1.
        for (GLenum which : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            scene->multitexture.activeTexture(which);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            if (which == GL_TEXTURE0_ARB) {
                glEnable(GL_TEXTURE_GEN_S);
                glEnable(GL_TEXTURE_GEN_T);
            } else {
                glDisable(GL_TEXTURE_GEN_S);
                glDisable(GL_TEXTURE_GEN_T);
            }
        }
        frame(60.0f, 1.0f);
        scene->draw(&vis);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        expectUnit(unit(GL_TEXTURE0_ARB), c.unit0, "unit 0");
        expectUnit(unit(GL_TEXTURE1_ARB), c.unit1, "unit 1");
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    }
}

TEST_F(OverlayStackGL, StartDrawsThePairThenTheModeAndTakesThatRowsTextures) {
    struct Case {
        int r, A, B; // TextureLibrary indices
    } cases[] = {{0, 4, 1}, {4, 6, 2}, {8, 13, 6}, {9, 12, 6}, {16, 20, 17}, {17, 21, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r);
        const uint32_t seed = seedGiving(c.r);
        const int mode = rand15() % 34;
        const uint32_t after = rand15State();
        seedRand15(seed);
        EXPECT_TRUE(scene->start(library.get()));
        EXPECT_EQ(rand15State(), after);
        EXPECT_EQ(scene->choice, c.r);
        EXPECT_EQ(scene->mode, mode);
        EXPECT_EQ(scene->textures.A, library->texture(c.A));
        EXPECT_EQ(scene->textures.B, library->texture(c.B));
    }
    // The common reset: no lighting, no coordinate arrays, the client-active unit left at unit 1.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    for (GLenum which : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene->multitexture.clientActiveTexture(which);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "client unit " << which - GL_TEXTURE0_ARB;
    }
}

} // namespace
