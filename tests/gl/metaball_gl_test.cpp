// The metaball scene on a real GL context: where the balls rest, how much surface a frame makes and that it
// always fits the arrays, what a ball sitting on a grid sample does, the colour, the texture choice, and the
// GL state the scene leaves for the scenes after it.
#include "offscreen_context.h"

#include "platform/platform.h"
#include "render/PastelHues.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/MetaballScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Room for one GLint only, so the name must be a single-valued state; GL_VIEWPORT, with its four
// values, would write past it. If GL refuses the name, the result stays 0 and the error waits for
// the next glGetError.
GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class MetaballGL : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.ready());
        // The clock counts microseconds, so this is one hour. The cast keeps the product in 64
        // bits: 3,600,000,000 does not fit a 32-bit int.
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        // The pictures beside the test program (where the library looks by default, unless told otherwise).
        platform::setLibraryDirectory(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
        library = std::make_unique<TextureLibrary>(nullptr);
    }
    void TearDown() override {
        // Released here, while the context member still exists.
        library.reset();
        platform::clearVirtualClock();
    }

    // A scene ready for its first frame, with no update or draw run yet. The texture pair and the
    // unit 1 mode come from rand15 in here, so a test that needs known ones must call seedRand15
    // first or overwrite the choice afterwards.
    std::unique_ptr<MetaballScene> started(float shellCount = 4.0f, int variant = 0) {
        auto scene = std::make_unique<MetaballScene>(40.0, shellCount, 640.0f, 480.0f, variant);
        scene->start(library.get());
        scene->reset();
        return scene;
    }

    // One frame as the director runs it, a 60th of a second after the last; true when GL reported no error.
    static bool frame(MetaballScene &scene, float level, float gain = 1.0f) {
        // A 60th of a second in microseconds, rounded up. It comes before the update so that the
        // update already sees the new time.
        platform::advanceVirtualClock(16667);
        scene.update(level, nullptr, gain);
        drawOnly(scene);
        // glGetError hands back a recorded error from any earlier call, so one left by start()
        // would be reported as this frame's.
        return glGetError() == GL_NO_ERROR;
    }
    // Sets up what the scene expects from its caller. The depth test has to be switched on again
    // for each draw because the scene's draw leaves it off.
    static void drawOnly(MetaballScene &scene) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw(nullptr);
    }

    // Declared before the library so that it is destroyed after it.
    OffscreenContext context;
    std::unique_ptr<TextureLibrary> library;
};

TEST_F(MetaballGL, BallsRestNearTheCentreInSilence) {
    struct Case {
        int ball;
        float x, y, z;
    } cases[] = {
        {0, 0.3f, 0, 0.4f}, {1, 0, 0.3f, 0}, {2, 0, 0, 0}, {3, 0, 0, 0.5f}, {4, 0, 0, 0}, {5, 0, 0, 0},
    };
    auto scene = started();
    // Five seconds of silence. GL errors are checked on all 300 frames, the positions only on the
    // first and the last, which is enough to show a ball that drifts away from its rest.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(frame(*scene, 0.0f));
        if (i != 0 && i != 299)
            continue;
        for (const Case &c : cases) {
            const MetaballScene::Ball &ball = scene->balls[c.ball];
            EXPECT_FLOAT_EQ(ball.x, c.x) << "ball " << c.ball << " frame " << i;
            EXPECT_FLOAT_EQ(ball.y, c.y) << "ball " << c.ball << " frame " << i;
            EXPECT_FLOAT_EQ(ball.z, c.z) << "ball " << c.ball << " frame " << i;
        }
    }
}

TEST_F(MetaballGL, SilentFrameIsFourShellsOfAboutAThousandTrianglesInColourOne) {
    auto scene = started();
    ASSERT_TRUE(frame(*scene, 0.0f));
    // Counts all four shells, so the bounds of 3600 and 4400 mean 900 to 1100 triangles of the
    // surface itself.
    const int triangles = scene->indexCount / 3;
    EXPECT_GT(triangles, 3600);
    EXPECT_LT(triangles, 4400);
    // The counts are in floats, not vertices: three per position and four per colour, with one
    // index per vertex. No vertex is shared between triangles, which is why index i must simply be
    // i.
    EXPECT_EQ(scene->positionCount, 3 * scene->indexCount);
    EXPECT_EQ(scene->colourCount, 4 * scene->indexCount);
    for (int i = 0; i < scene->indexCount; ++i)
        ASSERT_EQ(scene->indices[i], GLuint(i));
    // Nothing heard yet: the empty range gives PastelHues[1].
    for (int v = 0; v < scene->indexCount; ++v) {
        const float *rgba = &scene->colours[4 * v];
        ASSERT_EQ(std::vector<float>(rgba, rgba + 4), (std::vector<float>{1.0f, 0.75f, 0.5f, 0.8f})) << v;
    }
    // The first triangle's four shells follow each other, scaled about the origin.
    const float scales[4] = {1.0f, 1.343f, 1.686f, 2.029f};
    // One shell of a triangle takes 9 floats, so h = 2 compares positions[18] to [20] with 1.686
    // times the first three. Only the first corner of each shell is looked at.
    for (int h = 0; h < 4; ++h)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(scene->positions[9 * h + a], scales[h] * scene->positions[a], 0.001) << h;
}

TEST_F(MetaballGL, ArraysNeverOverflow) {
    struct Case {
        float shells, level, gain;
        int frames;
        bool fills; // the surface needs more room than the arrays have
    } cases[] = {
        {4.0f, 127.0f, 3.0f, 600, false},
        {40.0f, 0.0f, 1.0f, 2, true},
    };
    for (const Case &c : cases) {
        auto scene = started(c.shells);
        // 12 indices with 4 shells, 120 with 40.
        const int wholeTriangle = 3 * int(c.shells); // indices of one triangle with all its shells
        for (int i = 0; i < c.frames; ++i) {
            ASSERT_TRUE(frame(*scene, c.level, c.gain));
            ASSERT_LE(scene->colourCount, MetaballScene::arraySize);
            ASSERT_LE(scene->positionCount, MetaballScene::arraySize);
            ASSERT_LE(scene->indexCount, MetaballScene::arraySize);
            // A remainder would mean that the arrays filled up in the middle of a triangle's
            // shells and left it with only some of them.
            ASSERT_EQ(scene->indexCount % wholeTriangle, 0) << c.shells << " shells, frame " << i;
            for (int k = 0; k < scene->indexCount; ++k)
                ASSERT_LT(scene->indices[k], GLuint(scene->positionCount / 3));
            if (c.fills) {
                // Colours take the most floats per vertex, so with equal limits their array fills
                // first. With 40 shells one more triangle needs 4 × 120 = 480 floats; the surface
                // must have stopped only because those no longer fit.
                EXPECT_GT(scene->colourCount + 4 * wholeTriangle, MetaballScene::arraySize);
            }
        }
    }
}

TEST_F(MetaballGL, BallOnAGridSampleGivesNoNanOrInfinity) {
    struct Case {
        float radius; // 0.12 puts the sample's neighbours inside the ball; 0.05 leaves them outside
        int i, j, k;
    } cases[] = {{0.12f, 3, 3, 3}, {0.05f, 3, 3, 3}, {0.05f, 20, 4, 12}};
    for (const Case &c : cases) {
        auto scene = started();
        platform::advanceVirtualClock(16667);
        scene->update(0.0f, nullptr, 1.0f);
        // A reference into the grid, so after sampleField() it shows the new value without being
        // fetched again.
        const MetaballScene::GridPoint &sample = scene->grid[c.i][c.j][c.k];
        // Placed after the update, which could otherwise move the ball off the sample. The
        // distance to the sample is then exactly 0.
        scene->balls[0] = {c.radius, sample.x, sample.y, sample.z};
        scene->sampleField();
        // The infinity in the grid is expected; the checks below make sure that it does not reach
        // the arrays sent to GL. isinf accepts both signs, hence the second condition.
        EXPECT_TRUE(std::isinf(sample.value) && sample.value > 0) << sample.value;
        drawOnly(*scene);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // With no triangles the checks below would pass without looking at a single value.
        ASSERT_GT(scene->indexCount, 0);
        auto allFinite = [](const float *values, int count) {
            for (int n = 0; n < count; ++n)
                if (!std::isfinite(values[n]))
                    return false;
            return true;
        };
        EXPECT_TRUE(allFinite(scene->positions, scene->positionCount)) << c.radius;
        EXPECT_TRUE(allFinite(scene->normals, scene->positionCount)) << c.radius;
        EXPECT_TRUE(allFinite(scene->colours, scene->colourCount)) << c.radius;
    }
}

TEST_F(MetaballGL, ColourIsTheBandOfTheScaledLevelInTheRangeSeen) {
    // For {20, 100, 52} L is 10, 50 and 26: the first two frames open the range 10 to 50, and 26
    // lies (26 − 10) / 40 = 0.4 of the way up, which gives hue 4.
    struct Case {
        std::vector<float> levels; // one frame each; L is half the level
        int hue;                   // of the last frame
    } cases[] = {
        {{0}, 1},           {{40}, 1}, // the first L sets both bounds
        {{40, 80}, 0},                 // above a collapsed range
        {{80, 40}, 1},                 // at the lower bound
        {{20, 100, 52}, 4},
    };
    for (const Case &c : cases) {
        // A new scene for each case, since the range seen builds up over the frames of one scene.
        auto scene = started();
        for (float level : c.levels)
            ASSERT_TRUE(frame(*scene, level));
        ASSERT_GT(scene->colourCount, 0);
        const Rgb &hue = PastelHues[c.hue];
        // Steps by whole vertices and compares red, green and blue; alpha is left out.
        for (int v = 0; v < scene->colourCount; v += 4)
            ASSERT_EQ(std::vector<float>(&scene->colours[v], &scene->colours[v] + 3),
                      (std::vector<float>{hue.r, hue.g, hue.b}))
                << "last level " << c.levels.back() << ", vertex " << v / 4;
    }
}

TEST_F(MetaballGL, StartDrawsThePairThenTheUnit1Mode) {
    // Seeds, and the pair (first number % 19), the mode (second number % 55) and the generator's state after
    // both, worked out from the generator's rule by hand.
    struct Case {
        // Seed 0 traced: the first state is 2531011, whose upper bits give 38, and 38 % 19 = 0;
        // the second is 505908858, giving 7719, and 7719 % 55 = 19. Drawn in the other order, the
        // same numbers would give pair 5 and mode 38.
        uint32_t seed;
        int pair, mode;
        uint32_t after;
        int textureA, textureB;
    } cases[] = {{0, 0, 19, 505908858u, 0, 4},
                 {25, 6, 40, 3083712347u, 10, 11},
                 {3, 10, 46, 471647893u, 7, 14},
                 {5, 16, 38, 1880463015u, 20, 17},
                 {17, 18, 37, 1743419155u, 1, 22}};
    for (const Case &c : cases) {
        const int mode = c.mode;
        const uint32_t after = c.after;
        seedRand15(c.seed);
        auto scene = started();
        // Holds only if the constructor, start() and reset() together take exactly two numbers; a
        // further draw anywhere among them changes the state.
        EXPECT_EQ(rand15State(), after);
        EXPECT_EQ(scene->pairChoice, c.pair);
        EXPECT_EQ(scene->unit1ModeChoice, mode);
        EXPECT_EQ(scene->textureA, library->texture(c.textureA)) << "pair " << c.pair;
        EXPECT_EQ(scene->textureB, library->texture(c.textureB)) << "pair " << c.pair;
    }
}

TEST_F(MetaballGL, DrawKeepsTheModelViewStackAndRaisesNoError) {
    auto scene = started();
    // Clears the way for the loop: an error raised by start() shows up here and not as the first
    // frame's.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Taken after start(), so a push without its pop in any of the three frames shows as a greater
    // depth.
    const GLint depth = integer(GL_MODELVIEW_STACK_DEPTH);
    for (float level : {0.0f, 60.0f, 127.0f}) {
        EXPECT_TRUE(frame(*scene, level, 3.0f)) << level;
        EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), depth) << level;
    }
}

TEST_F(MetaballGL, Unit1IsDecalledThenBlendedByModeAndVariant) {
    struct Case {
        int variant, mode, seconds;
        GLint environment;
    } cases[] = {
        {0, 3, 0, GL_DECAL},  {0, 3, 10, GL_DECAL}, {0, 3, 11, GL_BLEND},
        {0, 7, 11, GL_BLEND}, {0, 8, 11, GL_DECAL}, {1, 3, 11, GL_DECAL},
    };
    for (const Case &c : cases) {
        auto scene = started(4.0f, c.variant);
        // Has to follow started(), which draws a mode of its own.
        scene->unit1ModeChoice = c.mode;
        // The extra half second keeps the cases off the whole seconds: 10.5 s must still be decal
        // and 11.5 s blend. The clock runs on from case to case, so the scene has to count from
        // its own start.
        platform::advanceVirtualClock(uint64_t(c.seconds) * 1000000u + 500000u);
        scene->update(30.0f, nullptr, 1.0f);
        drawOnly(*scene);
        // glGetTexEnviv reads the active unit, so the value below means something only if the draw
        // has left unit 1 active.
        ASSERT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        GLint environment = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(environment, c.environment)
            << "variant " << c.variant << ", mode " << c.mode << ", " << c.seconds << " s";
    }
}

TEST_F(MetaballGL, LeavesTheStateLaterScenesInherit) {
    auto scene = started();
    ASSERT_TRUE(frame(*scene, 40.0f));
    for (GLenum on : {GL_LIGHT0, GL_LIGHT1, GL_LIGHTING, GL_COLOR_MATERIAL, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(on)) << on;
    // drawOnly() switched it on just before the draw, so it is the scene that turns it off.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    GLfloat ambient[4];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    EXPECT_EQ(std::vector<float>(ambient, ambient + 4), (std::vector<float>{0.3f, 0.9f, 0.0f, 1.0f}));

    // Unit 1 generates no coordinates, and its GL_EYE_LINEAR is the mode GL starts with.
    struct Unit {
        GLenum unit;
        bool generating;
        GLint generation, environment;
        GLuint texture;
    } units[] = {
        {GL_TEXTURE0_ARB, true, GL_OBJECT_LINEAR, GL_MODULATE, scene->textureA},
        {GL_TEXTURE1_ARB, false, GL_EYE_LINEAR, GL_DECAL, scene->textureB},
    };
    for (const Unit &u : units) {
        // Both selectors are needed: enables, generation, environment and binding belong to the
        // active unit, while GL_TEXTURE_COORD_ARRAY belongs to the client's active unit.
        scene->multitexture.activeTexture(u.unit);
        scene->multitexture.clientActiveTexture(u.unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << u.unit;
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_S)), u.generating) << u.unit;
        EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_T)), u.generating) << u.unit;
        GLint generation = 0, environment = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &generation);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(generation, u.generation) << u.unit;
        EXPECT_EQ(environment, u.environment) << u.unit;
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), u.texture) << u.unit;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << u.unit;
    }
    // These arrays are not kept per texture unit, so they are checked once, outside the loop. A
    // later scene that draws from arrays finds all three switched on.
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        EXPECT_TRUE(glIsEnabled(array)) << array;
}

} // namespace
