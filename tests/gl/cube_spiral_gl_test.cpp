// The cube spiral scene on a real GL context: the breathing phase, which steps by 0.04 L a frame and stays
// within (0, 1] however loud; the column as GL receives it (feedback mode), where the cubes stand and how the
// loudness and the phase stretch them; the colour bytes, which wrap; the texture pair a start picks and the
// state draw sets up; and, through the plug-in, the very same pixels however the scene is reached.
#include "eye_box.h"
#include "scene_gl_fixture.h"
#include "scene_reached.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/CubeSpiralScene.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

// Frames run as the director runs them; the breathing phase moves on in draw.
class CubeSpiralGL : public OneSceneGLTest<CubeSpiralScene> {
  protected:
    std::unique_ptr<CubeSpiralScene> makeScene() override {
        return std::make_unique<CubeSpiralScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }
};

TEST_F(CubeSpiralGL, TheBreathingPhaseStepsByFourHundredthsOfTheLoudnessAndStaysWithinZeroToOne) {
    // Each frame adds 0.04 L; past 1 the phase goes back by the whole turns it passed. Where one step adds
    // more than 1 (L above 25), taking 1 off once would leave it growing: at L = 90, 2.6, 5.2, 7.8, 10.4.
    struct Case {
        float level, gain;
        float from;     // the phase before the first frame
        float after[4]; // after each of four frames
    } cases[] = {
        {0.0f, 1.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},       // silence: the cubes keep their size
        {10.0f, 1.0f, 0.0f, {0.4f, 0.8f, 0.2f, 0.6f}},      // 1.2 − 1, then 0.2 + 0.4
        {20.0f, 1.0f, 0.0f, {0.8f, 0.6f, 0.4f, 0.2f}},      // 1.6 − 1, 1.4 − 1, 1.2 − 1
        {10.0f, 1.0f, 0.9f, {0.3f, 0.7f, 0.1f, 0.5f}},      // 1.3 − 1
        {90.0f, 1.0f, 0.0f, {0.6f, 0.2f, 0.8f, 0.4f}},      // 3.6 − 3, 4.2 − 4, 3.8 − 3, 4.4 − 4
        {45.0f, 2.0f, 0.0f, {0.6f, 0.2f, 0.8f, 0.4f}},      // the same loudness through the gain
        {127.0f, 1.0f, 0.0f, {0.08f, 0.16f, 0.24f, 0.32f}}, // 5.08 − 5, 5.16 − 5, ...
        {127.0f, 1.0f, 0.9f, {0.98f, 0.06f, 0.14f, 0.22f}}, // 5.98 − 5, 6.06 − 6, ...
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gain " << c.gain << " from " << c.from);
        scene->start(library());
        EXPECT_EQ(scene->breath, 0.0f) << "start sets the phase back";
        scene->breath = c.from;
        for (int i = 0; i < 4; ++i) {
            frame(c.level, c.gain);
            EXPECT_NEAR(scene->breath, c.after[i], 1e-6f) << "frame " << i + 1;
        }
    }
}

TEST_F(CubeSpiralGL, CubesStandFarDownTheAxisAndComeNearerSpreadAndStretchWithTheLoudnessAndThePhase) {
    // With a spin of −30 cube 10 is not turned about the view axis (3 × 10 − 30 = 0). The eye looks from
    // z = 1 and the column is moved 80 further. Cube 10 is moved by (0.3 × 10 sin 0.0625 (1 + L/150),
    // 0.6 cos 0.125 (1 + 10 L/150), 10 L/15 + 2), then by (0.1 L, 0.1 L, 2 + L/30), and scaled by
    // (1 + 0.25 p + 0.1 L, 1 + 0.5 p + L/30, 1); 3 sin 0.0625 = 0.187378, 0.6 cos 0.125 = 0.595319.
    // Cubes 1 and 19 stand at depth −79 + (j div 5) in silence and come j/15 + 1/30 nearer per unit of L.
    struct Case {
        float loudness, phase;
        float centre[3], half[2]; // cube 10
        float depth1, depth19;    // centre depths of cubes 1 and 19
    } cases[] = {
        {0.0f, 0.0f, {0.187378f, 0.595319f, -77.0f}, {1.0f, 1.0f}, -79.0f, -76.0f},
        {0.0f, 0.5f, {0.187378f, 0.595319f, -77.0f}, {1.125f, 1.25f}, -79.0f, -76.0f},
        {30.0f, 0.0f, {3.224854f, 4.785956f, -56.0f}, {4.0f, 2.0f}, -76.0f, -37.0f},
        {30.0f, 0.5f, {3.224854f, 4.785956f, -56.0f}, {4.125f, 2.25f}, -76.0f, -37.0f},
    };
    const OrthoView view{30, -10, 90};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness << ", phase " << c.phase);
        scene->pulse.spin = -30.0f;
        scene->pulse.loudness = c.loudness;
        scene->breath = c.phase;
        const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates(view, [&] { scene->draw(&vis); });
        ASSERT_TRUE(drawn.size() == 19 * 6 || drawn.size() == 19 * 12)
            << "nineteen cubes of six quads (or pairs of triangles): " << drawn.size();
        const size_t perCube = drawn.size() / 19;

        const EyeBox cube10 = boxAround(drawn, 9 * perCube, perCube);
        const float half[3] = {c.half[0], c.half[1], 1.0f};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(cube10.low[axis], c.centre[axis] - half[axis], 1e-3f) << "axis " << axis;
            EXPECT_NEAR(cube10.high[axis], c.centre[axis] + half[axis], 1e-3f) << "axis " << axis;
        }
        const EyeBox cube1 = boxAround(drawn, 0, perCube), cube19 = boxAround(drawn, 18 * perCube, perCube);
        EXPECT_NEAR(cube1.low[2], c.depth1 - 1, 1e-3f);
        EXPECT_NEAR(cube1.high[2], c.depth1 + 1, 1e-3f);
        EXPECT_NEAR(cube19.low[2], c.depth19 - 1, 1e-3f);
        EXPECT_NEAR(cube19.high[2], c.depth19 + 1, 1e-3f);
    }
}

TEST_F(CubeSpiralGL, TheColourBytesAreTruncatedAndWrapAbove255) {
    // The last cube's colour stays current: red L + 120, green 2 L, blue 19 L / 15, alpha 180, each
    // truncated and taken modulo 256. A loudness that is not a finite number gives 0.
    struct Case {
        float loudness;
        int rgba[4];
    } cases[] = {
        {0.0f, {120, 0, 0, 180}},
        {100.0f, {220, 200, 126, 180}}, // 126.67
        {136.0f, {0, 16, 172, 180}},    // 256, 272, 172.27
        {381.0f, {245, 250, 226, 180}}, // level 127 at gain 3: 501, 762, 482.6
        {std::numeric_limits<float>::infinity(), {0, 0, 0, 180}},
    };
    for (const Case &c : cases) {
        scene->pulse.loudness = c.loudness;
        glLoadIdentity();
        scene->draw(&vis);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(colour[i], c.rgba[i] / 255.0f, 1e-6f)
                << "loudness " << c.loudness << ", channel " << i;
    }
}

TEST_F(CubeSpiralGL, StartPicksThePairOfItsFirstNumberDrawsASecondAndDrawSetsUpUnitsAndArrays) {
    // The first random number from each seed, from the generator's rule state × 214013 + 2531011, result
    // bits 16 to 30 (python3), then modulo 18: 5 → 54 (0), 88 → 325 (1), 84 → 312 (6), 24 → 116 (8),
    // 8 → 64 (10), 69 → 263 (11), 54 → 214 (16), 10 → 71 (17).
    struct Case {
        uint32_t seed;
        int mode, overlay, base; // TextureLibrary indices
    } cases[] = {
        {5, 0, 0, 4},   {88, 1, 1, 0},   {84, 6, 10, 11},  {24, 8, 13, 12},
        {8, 10, 7, 14}, {69, 11, 3, 15}, {54, 16, 20, 17}, {10, 17, 21, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->overlayTexture, library()->texture(c.overlay));
        EXPECT_EQ(scene->baseTexture, library()->texture(c.base));

        frame(30.0f);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, scene->baseTexture, true, true, GL_OBJECT_LINEAR, GL_OBJECT_LINEAR,
                                    GL_DECAL}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, scene->overlayTexture, true, true, GL_OBJECT_LINEAR,
                                    GL_OBJECT_LINEAR, GL_BLEND}));
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    }

    // Drawn from its own arrays, the normals half length; lit with normalisation on.
    for (GLenum on : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_LIGHTING, GL_LIGHT0, GL_NORMALIZE, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(on)) << "0x" << std::hex << on;
    for (GLenum off : {GL_COLOR_ARRAY, GL_COLOR_MATERIAL, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_LIGHT1})
        EXPECT_FALSE(glIsEnabled(off)) << "0x" << std::hex << off;
    GLvoid *vertices = nullptr, *normals = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &normals);
    EXPECT_EQ(vertices, scene->cubeVertices);
    EXPECT_EQ(normals, scene->cubeNormals);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene->multitexture.clientActiveTexture(unit);
        GLvoid *coordinates = nullptr;
        glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &coordinates);
        EXPECT_EQ(coordinates, scene->cubeTexCoords) << "client unit " << unit - GL_TEXTURE0_ARB;
    }
    struct Normal {
        int corner;
        float xyz[3];
    } halfNormals[] = {{0, {0, 0, 0.5f}}, {7, {0, 0, -0.5f}}, {8, {0, 0.5f, 0}}, {23, {-0.5f, 0, 0}}};
    for (const Normal &n : halfNormals)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(scene->cubeNormals[3 * n.corner + axis], n.xyz[axis]) << "corner " << n.corner;
}

TEST_F(SceneReached, CubeSpiralSceneLooksTheSameHoweverItIsReached) {
    expectSameHoweverReached("CubeSpiralScene");
}

} // namespace
