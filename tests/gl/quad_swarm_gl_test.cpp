// The quad swarm scene on a real GL context with the plug-in's pictures: its own increment of the pulse's
// spin, the loudness range its first update sets and the pastel tint every square takes from it, the front
// square and the fifty swarm squares as GL receives them at loudnesses around 60 (feedback mode), the texture
// pair its start draws, and the texture units, arrays and blending its draw leaves for the scenes after it.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/QuadSwarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr size_t squares = 51; // the front square, then the swarm

// One drawn square in eye coordinates: the centre of its bounding box (a turned rectangle's own centre) and
// the area it covers.
struct DrawnSquare {
    double x, y, area;
};

struct Colour {
    float r, g, b, a;
};

class QuadSwarmGL : public OneSceneGLTest<QuadSwarmScene> {
  protected:
    std::unique_ptr<QuadSwarmScene> makeScene() override {
        return std::make_unique<QuadSwarmScene>(40.0, 64.0f, 64.0f);
    }

    // The draw in feedback mode through an orthographic box of ±20 units around the eye, every polygon in eye
    // coordinates, in the order drawn.
    std::vector<FeedbackPolygon> drawnInEyeCoordinates() {
        return feedbackInEyeCoordinates(GL_3D_COLOR, 20, 20, 64, [&] { scene->draw(&vis); });
    }

    // Feedback may hand a quad on as triangles; either way every square gives the same number of polygons.
    static std::vector<DrawnSquare> measureSquares(const std::vector<FeedbackPolygon> &drawn) {
        EXPECT_EQ(drawn.size() % squares, 0u) << drawn.size() << " polygons";
        const size_t perSquare = drawn.size() / squares;
        std::vector<DrawnSquare> result;
        for (size_t square = 0; square < squares && perSquare > 0; ++square) {
            const std::vector<FeedbackPolygon> parts(drawn.begin() + long(square * perSquare),
                                                     drawn.begin() + long((square + 1) * perSquare));
            double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
            for (const FeedbackPolygon &polygon : parts)
                for (const FeedbackVertex &v : polygon) {
                    low[0] = std::min(low[0], double(v.x)), high[0] = std::max(high[0], double(v.x));
                    low[1] = std::min(low[1], double(v.y)), high[1] = std::max(high[1], double(v.y));
                }
            result.push_back({(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, coveredArea(parts)});
        }
        return result;
    }
};

TEST_F(QuadSwarmGL, UpdateTurnsSpinByTheSquaredLoudnessAloneWithTheDirectionBeforeTheFlip) {
    // From a spin of 10: + (0.06666667 L)² × direction, nothing more, so silence holds it; the oscillator
    // steps by 0.01 and flips beyond ±0.09375 L as in every pulse.
    struct Case {
        float level, gain;
        int direction;
        float swing;
        float spinAfter;
        int directionAfter;
    } cases[] = {
        {0, 1, -1, 0.005f, 10.0f, 1},        // silence: t stands still whichever way the oscillator runs
        {0, 1, 1, -0.005f, 10.0f, -1},       //
        {30, 1, 1, 0.0f, 14.0f, 1},          // (2.0000002)² = 4.0000004
        {15, 2, -1, 0.0f, 6.0f, -1},         // level × gain = 30, turning back
        {30, 1, 1, 2.81f, 14.0f, -1},        // swing 2.82 passes 2.8125: the turn already made counts
        {127, 1, 1, 0.0f, 81.684448f, 1},    // (8.4666672)² = 71.684452
        {127, 1, -1, 0.0f, -61.684448f, -1}, //
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gain " << c.gain << " direction "
                                        << c.direction << " swing " << c.swing);
        scene->pulse.spin = 10.0f;
        scene->pulse.direction = c.direction;
        scene->pulse.swing = c.swing;
        scene->update(c.level, &vis, c.gain);
        EXPECT_EQ(scene->pulse.loudness, c.level * c.gain);
        EXPECT_NEAR(scene->pulse.spin, c.spinAfter, 1e-5);
        EXPECT_EQ(scene->pulse.direction, c.directionAfter);
    }
}

TEST_F(QuadSwarmGL, TheFirstUpdateSetsBothBoundsAndEverySquareTakesTheBandsHueAtThreeTenthsAlpha) {
    // Each step on the scene as the steps before left it; a fresh scene where marked.
    struct Step {
        bool fresh;
        float level, gain;
        float quietest, loudest;
        Colour colour; // PastelHues entry of the band, alpha 0.3
    } steps[] = {
        {true, 40, 1.5f, 60, 60, {1.0f, 0.75f, 0.5f, 0.3f}}, // the first: both bounds 60, step 0: band 1
        {false, 80, 1, 60, 80, {1.0f, 0.5f, 0.5f, 0.3f}},    // louder than the loudest: top band, 0
        {false, 65, 1, 60, 80, {0.75f, 1.0f, 0.5f, 0.3f}},   // step 2: 65 > 60 + 2 × 2, not > 66: band 3
        {false, 20, 1, 20, 80, {1.0f, 0.75f, 0.5f, 0.3f}},   // a new quietest: band 1
        {true, 0, 1, 0, 0, {1.0f, 0.75f, 0.5f, 0.3f}},       // a silent first update leaves nothing seen
        {false, 30, 1, 30, 30, {1.0f, 0.75f, 0.5f, 0.3f}},   // so the next one sets both bounds
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "level " << step.level << " gain " << step.gain);
        if (step.fresh) {
            scene = std::make_unique<QuadSwarmScene>(40.0, 64.0f, 64.0f);
            scene->start(library());
        }
        scene->update(step.level, &vis, step.gain);
        EXPECT_EQ(scene->range.quietest, step.quietest);
        EXPECT_EQ(scene->range.loudest, step.loudest);
        for (const auto &corner : scene->colours) {
            EXPECT_EQ(corner[0], step.colour.r);
            EXPECT_EQ(corner[1], step.colour.g);
            EXPECT_EQ(corner[2], step.colour.b);
            EXPECT_EQ(corner[3], step.colour.a);
        }
        // What GL receives: every corner of every square in that colour.
        const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates();
        ASSERT_FALSE(drawn.empty());
        for (const FeedbackPolygon &polygon : drawn)
            for (const FeedbackVertex &v : polygon) {
                ASSERT_NEAR(v.r, step.colour.r, 1e-6);
                ASSERT_NEAR(v.g, step.colour.g, 1e-6);
                ASSERT_NEAR(v.b, step.colour.b, 1e-6);
                ASSERT_NEAR(v.a, step.colour.a, 1e-6);
            }
    }
}

TEST_F(QuadSwarmGL, AtLoudnessSixtyTheSwarmDoublesAndTheFrontSquareStaysAsItIs) {
    // With t = 0, square k has p = k / 2 and, before the swarm's scale, sits at (0.7 sin(p / 8), 0.6 cos(p /
    // 4)) with an area of 4 (0.5 cos p + 1)(0.5 cos 0.8p + 1), worked out by hand from the squares' motion.
    // The swarm scale is (loudness / 60)² + 1 (0.016666668 in single precision), in x and y alike.
    struct Square {
        int k;
        double x, y, area;
    } swarm[] = {
        {0, 0.0, 0.6, 9.0},
        {1, 0.043722, 0.595319, 8.405594},
        {10, 0.409568, 0.189193, 3.074623},
        {25, 0.699976, -0.599917, 3.480229},
        {49, 0.055307, 0.592509, 7.665388},
    };
    struct Loudness {
        float level, gain;
        double scale;
    } loudnesses[] = {
        {0, 1, 1.0}, {59, 1, 1.966945}, {60, 1, 2.0}, {30, 2, 2.0}, {61, 1, 2.033611}, {127, 1, 5.480278},
    };
    for (const Loudness &l : loudnesses) {
        SCOPED_TRACE(testing::Message() << "level " << l.level << " gain " << l.gain);
        scene->update(l.level, &vis, l.gain);
        scene->pulse.spin = 0.0f;
        const std::vector<DrawnSquare> drawn = measureSquares(drawnInEyeCoordinates());
        ASSERT_EQ(drawn.size(), squares);

        // The front square, unturned at t = 0 and untouched by the loudness: corners ±1 about the axis.
        EXPECT_NEAR(drawn[0].x, 0.0, 1e-4);
        EXPECT_NEAR(drawn[0].y, 0.0, 1e-4);
        EXPECT_NEAR(drawn[0].area, 4.0, 1e-3);

        for (const Square &square : swarm) {
            const DrawnSquare &seen = drawn[size_t(square.k) + 1];
            EXPECT_NEAR(seen.x, square.x * l.scale, 1e-4) << "square " << square.k;
            EXPECT_NEAR(seen.y, square.y * l.scale, 1e-4) << "square " << square.k;
            EXPECT_NEAR(seen.area, square.area * l.scale * l.scale, 1e-3 * l.scale * l.scale)
                << "square " << square.k;
        }
    }
}

TEST_F(QuadSwarmGL, StartTakesThePairOfOneOfItsNineRows) {
    // The first random number from a seed is ((seed × 214013 + 2531011) mod 2³² >> 16) & 0x7FFF, worked out
    // in the shell: seed 2 gives 45, 0 gives 38, 3 gives 48, 4 gives 51, 7 gives 61, 10 gives 71; modulo 9
    // the rows 0, 2, 3, 6, 7 and 8.
    struct Case {
        uint32_t seed;
        int A, B; // TextureLibrary indices
    } cases[] = {{2, 1, 7}, {0, 2, 3}, {3, 3, 4}, {4, 3, 10}, {7, 6, 11}, {10, 12, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->textures.A, library()->texture(c.A));
        EXPECT_EQ(scene->textures.B, library()->texture(c.B));
    }
    // Both units' coordinate arrays on, client unit 1 left selected.
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene->multitexture.clientActiveTexture(unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "client unit " << unit - GL_TEXTURE0_ARB;
    }
    scene->multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
}

TEST_F(QuadSwarmGL, DrawLeavesBothUnitsTexturedTheNormalArrayOffAndTheBlendFunctionAsFound) {
    // What a scene before may leave: lighting and fog on, the normal array on, generation on both units,
    // texturing and blending off, other environments and a blend function of its own.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_FOG);
    glEnableClientState(GL_NORMAL_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene->multitexture.activeTexture(unit);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    const GLint depth = glInteger(GL_MODELVIEW_STACK_DEPTH);

    scene->update(60.0f, &vis, 1.0f);
    glLoadIdentity();
    scene->draw(&vis);

    const GLuint A = scene->textures.A, B = scene->textures.B;
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
              (TextureUnitState{true, A, false, true, GL_OBJECT_LINEAR, GL_OBJECT_LINEAR, GL_DECAL}));
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
              (TextureUnitState{true, B, false, false, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE}));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), depth);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

} // namespace
