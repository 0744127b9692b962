// The gate corridor scene on a real GL context: how each gate travels and when it jumps back to the far end,
// the gates' shape as GL receives it (feedback mode): the plank heights, the jaws' opening and the sideways
// swing every two seconds; the lights, material and normal it draws with whatever an earlier scene left; and
// the texture pair a start picks.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/GateCorridorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The smallest and largest value of one eye coordinate over some polygons.
struct Extent {
    float low = 1e9f, high = -1e9f;
};

// Frames run as the director runs them; the gates travel in draw.
class GateCorridorGL : public OneSceneGLTest<GateCorridorScene> {
  protected:
    std::unique_ptr<GateCorridorScene> makeScene() override {
        return std::make_unique<GateCorridorScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }

    // A scene as the director builds and starts it: every gate at depth 0.
    void rebuild() {
        scene = makeScene();
        scene->start(library());
    }

    // The draw in feedback mode through an orthographic box of ±20 units across and ±1000 deep around the
    // eye: every polygon in eye coordinates, in the order drawn.
    std::vector<FeedbackPolygon> drawnInEyeCoordinates() {
        return feedbackInEyeCoordinates(GL_3D, 20, 1000, 64, [&] { scene->draw(&vis); });
    }
};

// The extent of coordinate x, y or z (0, 1, 2) over `count` polygons from `first`.
Extent extentOf(const std::vector<FeedbackPolygon> &polygons, size_t first, size_t count, int axis) {
    Extent e;
    for (size_t p = first; p < first + count; ++p)
        for (const FeedbackVertex &v : polygons[p]) {
            const float value = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
            e.low = std::min(e.low, value);
            e.high = std::max(e.high, value);
        }
    return e;
}

TEST_F(GateCorridorGL, EachGateComesOnUntilItsFrontHasPassedZeroThenJumpsBackToMinusSixty) {
    // Gate m's front is its depth − 6 m − 0.2 L. While that is at most 0 the depth grows by (0.01 L)² + 1.3;
    // once it is above 0 the depth becomes −60.
    struct Case {
        float level;
        int frames, gate;
        float depth;
    } cases[] = {
        {0, 1, 0, 1.3f},                        // front 0 is not above 0: the first move
        {0, 2, 0, -60.0f},                      // front 1.3: back to the far end
        {0, 3, 0, -58.7f},                      // and on from there
        {0, 5, 1, 6.5f},                        // fronts −6, −4.7, −3.4, −2.1, −0.8
        {0, 6, 1, -60.0f},                      // front 0.5
        {0, 74, 16, 96.2f},                     // gate 16 waits for a depth past 96: 74 × 1.3
        {0, 75, 16, -60.0f}, {100, 1, 0, 2.3f}, // front −20; one unit more per frame
        {100, 9, 0, 20.7f},                     // front 18.4 − 20 < 0 before this frame
        {100, 10, 0, -60.0f}                    // front 0.7
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << ", " << c.frames << " frames, gate " << c.gate);
        rebuild();
        for (int i = 0; i < c.frames; ++i)
            frame(c.level);
        EXPECT_NEAR(scene->gateDepth[c.gate], c.depth, 1e-3f);
    }
}

TEST_F(GateCorridorGL, AGateWhosePositionIsNotANumberGoesBackToTheFarEnd) {
    // An infinite loudness for two frames running leaves a depth of ∞ − ∞; it must not stay lost.
    scene->gateDepth[3] = std::numeric_limits<float>::quiet_NaN();
    scene->gateDepth[4] = std::numeric_limits<float>::infinity();
    frame(0);
    EXPECT_EQ(scene->gateDepth[3], -60.0f);
    EXPECT_EQ(scene->gateDepth[4], -60.0f);
    EXPECT_NEAR(scene->gateDepth[0], 1.3f, 1e-6f) << "the other gates travel as always";
    frame(0);
    EXPECT_NEAR(scene->gateDepth[3], -58.7f, 1e-4f);
}

TEST_F(GateCorridorGL, PlanksThinWithTheGateNumberAndJawsOpenWithTheLoudness) {
    // First frame after start: lower edge yb = −4 − 0.025 L, upper edge 4 + 0.025 L, plank height
    // h = 2 − 0.1 m + 0.01 L, sideways place X = 3 cos(s2 + 0.18470588 m) with s2 the whole seconds div 2.
    // Each gate is four quads: lower plank, lower lip, upper plank, upper lip; the lips reach 6 units back.
    struct Case {
        float level;
        int millisecondsBefore; // since start, before the frame's own step
        int gate;
        float X, yb, h;
    } cases[] = {
        {0, 0, 0, 3.0f, -4.0f, 2.0f},          {0, 0, 5, 1.809025f, -4.0f, 1.5f},
        {0, 0, 16, -2.948090f, -4.0f, 0.4f},   {100, 0, 0, 3.0f, -6.5f, 3.0f},
        {100, 0, 16, -2.948090f, -6.5f, 1.4f}, {0, 1900, 0, 3.0f, -4.0f, 2.0f}, // 1.9 s: still s2 = 0
        {0, 2000, 0, 1.620907f, -4.0f, 2.0f},                                   // 2.0 s: s2 = 1, 3 cos 1
        {0, 3500, 5, -1.036392f, -4.0f, 1.5f},                                  // 3.5 s: 3 cos(1 + 0.9235294)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << ", after " << c.millisecondsBefore << " ms, gate " << c.gate);
        rebuild();
        platform::advanceVirtualClock(uint64_t(c.millisecondsBefore) * 1000u);
        update(c.level);
        const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates();
        ASSERT_TRUE(drawn.size() == 17 * 4 || drawn.size() == 17 * 8)
            << "seventeen gates of four quads (or pairs of triangles): " << drawn.size();
        const size_t perQuad = drawn.size() / (17 * 4);
        const size_t gateStart = size_t(c.gate) * 4 * perQuad;
        const auto quad = [&](int q, int axis) {
            return extentOf(drawn, gateStart + q * perQuad, perQuad, axis);
        };
        const float yt = -c.yb;

        const Extent lowerPlank = quad(0, 1), lowerLip = quad(1, 1), upperPlank = quad(2, 1),
                     upperLip = quad(3, 1);
        EXPECT_NEAR(lowerPlank.low, c.yb, 1e-3f);
        EXPECT_NEAR(lowerPlank.high, c.yb + c.h, 1e-3f);
        EXPECT_NEAR(lowerLip.low, c.yb + c.h, 1e-3f);
        EXPECT_NEAR(lowerLip.high, c.yb + 2 * c.h, 1e-3f);
        EXPECT_NEAR(upperPlank.low, yt - c.h, 1e-3f);
        EXPECT_NEAR(upperPlank.high, yt, 1e-3f);
        EXPECT_NEAR(upperLip.low, yt - 2 * c.h, 1e-3f);
        EXPECT_NEAR(upperLip.high, yt - c.h, 1e-3f);

        for (int q = 0; q < 4; ++q) {
            const Extent across = quad(q, 0), depth = quad(q, 2);
            EXPECT_NEAR(across.low, c.X - 6, 1e-3f) << "quad " << q;
            EXPECT_NEAR(across.high, c.X + 6, 1e-3f) << "quad " << q;
            EXPECT_NEAR(depth.high - depth.low, q % 2 == 0 ? 0.0f : 6.0f, 1e-3f) << "quad " << q;
        }
    }
}

TEST_F(GateCorridorGL, DrawsWithTheLightsMaterialAndNormalRingOrderLeavesWhateverWasLeftBefore) {
    // What another scene may have left: a normal array on, another current normal, lights elsewhere, a
    // tracking material and a moved model-view matrix.
    const GLfloat strayNormals[16 * 3] = {};
    const GLfloat elsewhere[] = {7, 8, 9, 1};
    const GLfloat grey[] = {0.3f, 0.3f, 0.3f, 1};
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, strayNormals);
    glNormal3f(1, 0, 0);
    glLightfv(GL_LIGHT0, GL_POSITION, elsewhere);
    glLightfv(GL_LIGHT1, GL_POSITION, elsewhere);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
    frame(60);

    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << "the gates take the current normal, not a stray array";
    struct Value {
        const char *what;
        std::vector<float> actual, expected;
    };
    std::vector<float> normal(3), light0(4), light1(4), diffuse1(4), specular1(4), material(4);
    glGetFloatv(GL_CURRENT_NORMAL, normal.data());
    glGetLightfv(GL_LIGHT0, GL_POSITION, light0.data());
    glGetLightfv(GL_LIGHT1, GL_POSITION, light1.data());
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1.data());
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, specular1.data());
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material.data());
    // As the metaball lattice's surface leaves them, in eye coordinates, and its colour at a steady level.
    const Value values[] = {
        {"current normal", normal, {0, 0, 1}},
        {"GL_LIGHT0 where the metaball surface puts it", light0, {3, 3, 3, 1}},
        {"GL_LIGHT1 at the eye", light1, {0, 0, 0, 1}},
        {"GL_LIGHT1's diffuse colour", diffuse1, {1, 1, 1, 1}},
        {"GL_LIGHT1's specular colour", specular1, {1, 0, 0.8f, 1}},
        {"the metaball surface's colour as material", material, {1, 0.75f, 0.5f, 0.8f}},
    };
    for (const Value &v : values)
        EXPECT_EQ(v.actual, v.expected) << v.what;
    for (GLenum on : {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(on)) << "0x" << std::hex << on;
    for (GLenum off : {GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_FOG})
        EXPECT_FALSE(glIsEnabled(off)) << "0x" << std::hex << off;
}

TEST_F(GateCorridorGL, StartPicksTheTexturePairOfItsRandomNumberAndSetsUpBothUnitsForDraw) {
    // Seeds and first random numbers from the generator's rule, state × 214013 + 2531011, result bits 16 to
    // 30 (python3): 22 → 110, 50 → 201, 35 → 152, 20 → 103, 54 → 214, 39 → 165, 24 → 116, 21 → 107,
    // 46 → 188, 31 → 139; the last digit is the mode.
    struct Case {
        uint32_t seed;
        int mode, sphere, plank; // TextureLibrary indices
    } cases[] = {
        {22, 0, 0, 4}, {50, 1, 1, 0}, {35, 2, 0, 2},  {20, 3, 1, 4},  {54, 4, 2, 2},
        {39, 5, 4, 1}, {24, 6, 9, 6}, {21, 7, 11, 6}, {46, 8, 13, 6}, {31, 9, 12, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->sphereTexture, library()->texture(c.sphere));
        EXPECT_EQ(scene->plankTexture, library()->texture(c.plank));

        frame(0);
        const TextureUnitState unit0{true,          scene->sphereTexture, true,       true,
                                     GL_SPHERE_MAP, GL_SPHERE_MAP,        GL_MODULATE};
        const TextureUnitState unit1{true,          scene->plankTexture, false,      false,
                                     GL_EYE_LINEAR, GL_EYE_LINEAR,       GL_MODULATE};
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), unit0);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB), unit1);
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            scene->multitexture.clientActiveTexture(unit);
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "client unit " << unit - GL_TEXTURE0_ARB;
        }
    }
}

} // namespace
