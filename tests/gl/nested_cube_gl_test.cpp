// The nested cube scene on a real GL context: the nest as GL receives it (feedback mode), where it sits and
// how large it is in silence and loud, and how far each cube has turned for a spin; the colour it sets from
// the loudness's tenth on fixed steps; the texture pair and projection a start picks and the units draw sets
// up from them; and, through the plug-in, the very same pixels however the scene is reached.
#include "eye_box.h"
#include "scene_gl_fixture.h"
#include "scene_reached.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/NestedCubeScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class NestedCubeGL : public OneSceneGLTest<NestedCubeScene> {
  protected:
    std::unique_ptr<NestedCubeScene> makeScene() override {
        return std::make_unique<NestedCubeScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }
};

TEST_F(NestedCubeGL, TheNestSitsElevenUnitsAwayInSilenceAndSwallowsTheEyeAtLoudness100) {
    // The eye looks from z = 1 at the origin, the nest is moved by 0.1 L − 10 along z and by (sin t, cos t)
    // across, and scaled by 0.1 L + 1; cube d has half-width 1 / (10 − d) within it.
    struct Case {
        float loudness, clock;
        float centre[3];
        float scale;
    } cases[] = {
        {0.0f, 0.0f, {0.0f, 1.0f, -11.0f}, 1.0f},
        {100.0f, 1.5707964f, {1.0f, 0.0f, -1.0f}, 11.0f}, // a quarter turn of the clock: sin 1, cos 0
        {50.0f, 3.1415927f, {0.0f, -1.0f, -6.0f}, 6.0f},  // half a turn: sin 0, cos −1
    };
    const OrthoView view{30, -30, 30};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness);
        scene->pulse.spin = 0.0f;
        scene->pulse.loudness = c.loudness;
        scene->pulse.clockTotal = c.clock;
        const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates(view, [&] { scene->draw(&vis); });
        ASSERT_TRUE(drawn.size() == 10 * 6 || drawn.size() == 10 * 12)
            << "ten cubes of six quads (or pairs of triangles): " << drawn.size();
        const size_t perCube = drawn.size() / 10;
        for (int d = 0; d < 10; ++d) {
            const float half = c.scale / float(10 - d);
            const EyeBox box = boxAround(drawn, size_t(d) * perCube, perCube);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(box.low[axis], c.centre[axis] - half, 1e-3f) << "cube " << d << ", axis " << axis;
                EXPECT_NEAR(box.high[axis], c.centre[axis] + half, 1e-3f)
                    << "cube " << d << ", axis " << axis;
            }
        }
    }
}

TEST_F(NestedCubeGL, EachDegreeOfSpinTurnsCubeDByATenthOfDDegreesAboutTheVertical) {
    // At a spin of 360 the nest's own turn about (0, 1, 1) is whole, so only the cubes' turns remain:
    // 36 d degrees about y. A cube of half-width h turned by θ spans h (|cos θ| + |sin θ|) across and in
    // depth and h upwards. cos 36° = 0.809017, sin 36° = 0.587785; cos 72° = 0.309017, sin 72° = 0.951057.
    scene->pulse.spin = 360.0f;
    scene->pulse.loudness = 0.0f;
    scene->pulse.clockTotal = 0.0f;
    const std::vector<FeedbackPolygon> drawn =
        drawnInEyeCoordinates(OrthoView{30, -30, 30}, [&] { scene->draw(&vis); });
    ASSERT_TRUE(drawn.size() == 10 * 6 || drawn.size() == 10 * 12) << drawn.size();
    const size_t perCube = drawn.size() / 10;
    struct Case {
        int d;
        float across, up; // half extents
    } cases[] = {
        {0, 0.1f, 0.1f},           // not turned
        {1, 0.155200f, 0.111111f}, // 36°, half-width 1/9
        {2, 0.157509f, 0.125f},    // 72°, half-width 1/8
        {5, 0.2f, 0.2f},           // 180°: square again
        {7, 0.420025f, 0.333333f}, // 252°, half-width 1/3
        {9, 1.396802f, 1.0f},      // 324°: the largest cube, 0.9 degrees for each degree of spin
    };
    for (const Case &c : cases) {
        const EyeBox box = boxAround(drawn, size_t(c.d) * perCube, perCube);
        EXPECT_NEAR(box.low[0], -c.across, 1e-3f) << "cube " << c.d;
        EXPECT_NEAR(box.high[0], c.across, 1e-3f) << "cube " << c.d;
        EXPECT_NEAR(box.low[1], 1.0f - c.up, 1e-3f) << "cube " << c.d;
        EXPECT_NEAR(box.high[1], 1.0f + c.up, 1e-3f) << "cube " << c.d;
        EXPECT_NEAR(box.low[2], -11.0f - c.across, 1e-3f) << "cube " << c.d;
        EXPECT_NEAR(box.high[2], -11.0f + c.across, 1e-3f) << "cube " << c.d;
    }
}

TEST_F(NestedCubeGL, TheColourIsTheLoudnessTenthOnFixedStepsOfTenAndTheFirstAgainAbove100) {
    // The loudness is level × gain; its colour is PastelHues[k] for the largest k of 1 … 9 with L > 10 k, 0
    // below 10 and above 100, whatever was heard before (the first case is the loudest), with alpha 0.2.
    struct Case {
        float level, gain;
        std::vector<float> colour;
    } cases[] = {
        {127.0f, 1.0f, {1.0f, 0.5f, 0.5f, 0.2f}}, // above 100: 0
        {10.0f, 1.0f, {1.0f, 0.5f, 0.5f, 0.2f}},  // not above 10: 0
        {10.5f, 1.0f, {1.0f, 0.75f, 0.5f, 0.2f}}, // 1
        {20.5f, 1.0f, {1.0f, 1.0f, 0.5f, 0.2f}},  // 2
        {35.0f, 1.0f, {0.75f, 1.0f, 0.5f, 0.2f}}, // 3
        {42.0f, 1.0f, {0.5f, 1.0f, 0.5f, 0.2f}},  // 4
        {55.0f, 1.0f, {0.5f, 1.0f, 0.75f, 0.2f}}, // 5
        {127.0f, 0.5f, {0.5f, 1.0f, 1.0f, 0.2f}}, // 63.5: 6
        {78.0f, 1.0f, {0.5f, 0.75f, 1.0f, 0.2f}}, // 7
        {81.0f, 1.0f, {0.5f, 0.5f, 1.0f, 0.2f}},  // 8
        {95.0f, 1.0f, {0.75f, 0.5f, 1.0f, 0.2f}}, // 9
        {50.0f, 2.0f, {0.75f, 0.5f, 1.0f, 0.2f}}, // 100, not above it: 9
        {100.5f, 1.0f, {1.0f, 0.5f, 0.5f, 0.2f}}, // 0
        {45.0f, 2.5f, {1.0f, 0.5f, 0.5f, 0.2f}},  // 112.5: 0
        {0.0f, 1.0f, {1.0f, 0.5f, 0.5f, 0.2f}},   // silence: 0
    };
    for (const Case &c : cases) {
        frame(c.level, c.gain);
        std::vector<float> colour(4);
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        EXPECT_EQ(colour, c.colour) << "level " << c.level << " gain " << c.gain;
    }
}

TEST_F(NestedCubeGL, StartPicksThePairThenTheProjectionAndDrawSetsUpBothUnitsFromThem) {
    // The first two random numbers from each seed, from the generator's rule state × 214013 + 2531011,
    // result bits 16 to 30 (python3), then modulo 6 and modulo 30: 8 → 64, 28170 (4, 0); 14 → 84, 27125
    // (0, 5); 46 → 188, 10626 (2, 6); 31 → 139, 13240 (1, 10); 83 → 309, 15101 (3, 11); 78 → 293, 26895
    // (5, 15); 120 → 430, 19576 (4, 16); 105 → 381, 22190 (3, 20); 157 → 551, 24051 (5, 21); 117 → 420,
    // 20099 (0, 29).
    const GLint cubeCoordinates = 0; // generation off
    struct Case {
        uint32_t seed;
        int mode, projection;
        int base, overlay; // TextureLibrary indices
        GLint generation;
    } cases[] = {
        {8, 4, 0, 2, 2, GL_OBJECT_LINEAR},   {14, 0, 5, 0, 4, GL_OBJECT_LINEAR},
        {46, 2, 6, 0, 2, cubeCoordinates},   {31, 1, 10, 1, 0, cubeCoordinates},
        {83, 3, 11, 1, 4, GL_OBJECT_LINEAR}, {78, 5, 15, 4, 1, GL_OBJECT_LINEAR},
        {120, 4, 16, 2, 2, cubeCoordinates}, {105, 3, 20, 1, 4, cubeCoordinates},
        {157, 5, 21, 4, 1, GL_EYE_LINEAR},   {117, 0, 29, 0, 4, GL_EYE_LINEAR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->projection, c.projection);
        EXPECT_EQ(scene->baseTexture, library()->texture(c.base));
        EXPECT_EQ(scene->overlayTexture, library()->texture(c.overlay));

        frame(30.0f);
        const bool generated = c.generation != cubeCoordinates;
        // Without generation unit 0 keeps the object-linear mode the units' set-up gives it.
        const GLint mode = generated ? c.generation : GL_OBJECT_LINEAR;
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, scene->baseTexture, generated, generated, mode, mode, GL_DECAL}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, scene->overlayTexture, true, true, GL_OBJECT_LINEAR,
                                    GL_OBJECT_LINEAR, GL_MODULATE}));
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    }
    for (GLenum on : {GL_LIGHTING, GL_LIGHT0, GL_NORMALIZE, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(on)) << "0x" << std::hex << on;
    for (GLenum off : {GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_LIGHT1})
        EXPECT_FALSE(glIsEnabled(off)) << "0x" << std::hex << off;
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    std::vector<float> clear(4);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::vector<float>{0, 0, 0, 0.5f})) << "the clear colour later frames and scenes keep";
}

TEST_F(SceneReached, NestedCubeSceneLooksTheSameHoweverItIsReached) {
    expectSameHoweverReached("NestedCubeScene");
}

} // namespace
