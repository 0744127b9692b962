// The spark swarm scene on a real GL context with the plug-in's pictures: nothing drawn in silence and one
// layer of 26 sparks and 54 random numbers for each unit of loudness begun (feedback mode); where the sparks
// of a layer sit and the colours they take, number by number; the layer count of a loudness that is not a
// finite number; and the texture pair its start picks, with modes 6 and 7 keeping the pair before, and the
// state its draw leaves.
//
// Random numbers here are worked out from the generator's rule (state := state × 214013 + 2531011 mod 2³²,
// result (state >> 16) & 0x7FFF) with a line of python3, never with the scene's own expressions.
#include "feedback.h"
#include "scene_gl_fixture.h"
#include "tiles.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/SparkSwarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// One drawn spark in eye coordinates: the centre of its bounding box, its depth and its colour in bytes.
struct DrawnSpark {
    double x, y, z;
    long r, g, b, a;
};

class SparkSwarmGL : public OneSceneGLTest<SparkSwarmScene> {
  protected:
    std::unique_ptr<SparkSwarmScene> makeScene() override {
        return std::make_unique<SparkSwarmScene>(40.0, 64.0f, 64.0f);
    }

    // The draw in feedback mode through an orthographic box of ±extent across and ±depth deep around the
    // eye, so that window coordinates map straight back to eye coordinates; sparks in drawing order. The
    // default depth holds one layer; the loudest swarm reaches some 390 units away.
    std::vector<DrawnSpark> drawnSparks(double depth = 80.0) {
        constexpr double extent = 80.0;
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -depth, depth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const std::vector<Tile> tiles = tilesOf(feedbackPolygons(
            GL_3D_COLOR, [&] { scene->draw(&vis); }, size_t(1) << 22));

        std::vector<DrawnSpark> sparks;
        for (const Tile &tile : tiles) {
            double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
            for (const FeedbackPolygon &polygon : tile)
                for (const FeedbackVertex &v : polygon) {
                    low[0] = std::min(low[0], double(v.x)), high[0] = std::max(high[0], double(v.x));
                    low[1] = std::min(low[1], double(v.y)), high[1] = std::max(high[1], double(v.y));
                }
            const FeedbackVertex &first = tile[0][0];
            const auto eye = [&](double window) { return (2.0 * window / 64 - 1.0) * extent; };
            sparks.push_back({eye((low[0] + high[0]) / 2), eye((low[1] + high[1]) / 2),
                              -(2.0 * first.z - 1.0) * depth, std::lround(first.r * 255),
                              std::lround(first.g * 255), std::lround(first.b * 255),
                              std::lround(first.a * 255)});
        }
        return sparks;
    }
};

TEST_F(SparkSwarmGL, SilenceDrawsNothingAndEveryUnitOfLoudnessBegunAddsALayerOf26SparksAnd54Numbers) {
    struct Case {
        float loudness;
        size_t sparks;
        int draws;
    } cases[] = {
        {0.0f, 0, 0},        // silence: only the director's clear
        {0.5f, 26, 54},      // a fraction still begins one layer
        {1.0f, 26, 54},      //
        {1.5f, 52, 108},     //
        {127.0f, 3302, 6858} // the loudest the music alone gives
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness);
        scene->pulse.loudness = c.loudness;
        seedRand15(12345);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(drawnSparks(500.0).size(), c.sparks);
        EXPECT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), depth);

        const uint32_t after = rand15State();
        seedRand15(12345);
        for (int i = 0; i < c.draws; ++i)
            rand15();
        EXPECT_EQ(rand15State(), after) << "random numbers taken";
    }
}

TEST_F(SparkSwarmGL, OneLayerAtHalfALoudnessUnitPutsItsSparksWhereItsNumbersSay) {
    // From seed 1 the numbers are 41, 18467, 6334, 26500, 19169, 15724, ... (54 in all; the ones used below
    // are named by their place). At L = 0.5 the camera stands at z = 2.025.
    //  - Cluster A, shifted by (0, 0.0125, 0): its first corner turned by 1.5° about the view axis from
    //    (3.025, 2), the others at (-3.025, ±2) and (3.025, -2); the centre on the shifted axis; the first
    //    scattered spark at (3 sin 225 + 0.025 cos 0.785, 2 (sin 108 + 0.5 / 60 sin 0.785)), from the 5th and
    //    6th numbers modulo 256. Colours: the corners red 18467 % 255 = 107, green 41 % 255 = 41 and blue
    //    0.25 + 63 → 63; the centre (128, 0, 6334 % 255 = 214); the scattered sparks blue from the 4th, 7th,
    //    ... 25th numbers.
    //  - Cluster B, 30 further back: the corners at (±3.025, ±2), red 19718 % 255 = 83 (29th), green
    //    18716 % 255 = 101 (28th), blue 0 + 63; the centre (128, 0, 19895 % 255 = 5); the first scattered
    //    spark from the 31st and 32nd numbers modulo 256 (71, 222), turned by 1°; blues from the 33rd, 36th,
    //    ... 54th.
    struct Expected {
        int spark;
        double x, y, z;
        long r, g, b;
    } expected[] = {
        {0, 2.971610, 2.091000, -6.975, 107, 41, 63},
        {1, -3.025, 2.0125, -11.975, 107, 41, 63},
        {2, -3.025, -1.9875, -11.975, 107, 41, 63},
        {3, 3.025, -1.9875, -21.975, 107, 41, 63},
        {4, 0.0, 0.0125, -16.975, 128, 0, 214},
        {5, -2.772600, 1.877917, -5.0375, 128, 0, 235},
        {6, NAN, NAN, -5.0375, 128, 0, 3},
        {7, NAN, NAN, -5.0375, 128, 0, 239},
        {8, NAN, NAN, -5.0375, 128, 0, 76},
        {9, NAN, NAN, -5.0375, 128, 0, 236},
        {10, NAN, NAN, -5.0375, 128, 0, 237},
        {11, NAN, NAN, -5.0375, 128, 0, 69},
        {12, NAN, NAN, -5.0375, 128, 0, 37},
        {13, 3.025, 2.0, -51.925, 83, 101, 63},
        {14, -3.025, 2.0, -51.925, 83, 101, 63},
        {15, -3.025, -2.0, -51.925, 83, 101, 63},
        {16, 3.025, -2.0, -51.925, 83, 101, 63},
        {17, 0.0, 0.0, -51.975, 128, 0, 5},
        {18, 2.857352, 1.811606, -35.0375, 128, 0, 236},
        {19, NAN, NAN, -35.0375, 128, 0, 22},
        {20, NAN, NAN, -35.0375, 128, 0, 205},
        {21, NAN, NAN, -35.0375, 128, 0, 96},
        {22, NAN, NAN, -35.0375, 128, 0, 78},
        {23, NAN, NAN, -35.0375, 128, 0, 61},
        {24, NAN, NAN, -35.0375, 128, 0, 47},
        {25, NAN, NAN, -35.0375, 128, 0, 117},
    };
    scene->pulse.loudness = 0.5f;
    seedRand15(1);
    const std::vector<DrawnSpark> sparks = drawnSparks();
    ASSERT_EQ(sparks.size(), 26u);
    for (const Expected &e : expected) {
        SCOPED_TRACE(testing::Message() << "spark " << e.spark);
        const DrawnSpark &s = sparks[size_t(e.spark)];
        if (!std::isnan(e.x)) {
            EXPECT_NEAR(s.x, e.x, 1e-4);
            EXPECT_NEAR(s.y, e.y, 1e-4);
        }
        EXPECT_NEAR(s.z, e.z, 1e-4);
        EXPECT_EQ(s.r, e.r);
        EXPECT_EQ(s.g, e.g);
        EXPECT_EQ(s.b, e.b);
        EXPECT_EQ(s.a, 60);
    }
}

TEST_F(SparkSwarmGL, TheScatteredSparksAndRandomChannelsChangeFromFrameToFrameAtASteadyLoudness) {
    scene->pulse.loudness = 1.0f;
    seedRand15(1);
    const std::vector<DrawnSpark> first = drawnSparks(), second = drawnSparks();
    ASSERT_EQ(first.size(), 26u);
    ASSERT_EQ(second.size(), 26u);
    // The next frame starts at the 55th number from seed 1: green 20037 % 255 = 147, red 12859 % 255 = 109.
    EXPECT_EQ(first[0].r, 107);
    EXPECT_EQ(first[0].g, 41);
    EXPECT_EQ(second[0].r, 109);
    EXPECT_EQ(second[0].g, 147);
    EXPECT_EQ(first[1].x, second[1].x) << "the corners stay";
    EXPECT_NE(first[5].x, second[5].x) << "a scattered spark moves";
}

TEST(SparkSwarmLayers, ALoudnessThatIsNotAFiniteNumberDrawsNoLayersRatherThanNeverEnding) {
    struct Case {
        float loudness;
        uint64_t layers;
    } cases[] = {
        {0.0f, 0},
        {0.25f, 1},
        {2.0f, 2},
        {2.001f, 3},
        {381.0f, 381}, // level 127 with the gain at 3
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, // silence with an infinite gain
        {1e30f, 9007199254740992u},                   // held at 2^53
    };
    for (const Case &c : cases)
        EXPECT_EQ(SparkSwarmScene::layerCount(c.loudness), c.layers) << "loudness " << c.loudness;
}

TEST_F(SparkSwarmGL, ModesPickTheTexturePairAndModesSixAndSevenKeepThePairBefore) {
    // The first number from each seed: 0 → 38 (mode 6), 3 → 48 (mode 0), 10 → 71 (mode 7), 2 → 45 (mode 5).
    // A fresh scene has no pair yet: mode 6 leaves both units on GL's default texture, which has no picture.
    const GLuint none = 0;
    struct Case {
        uint32_t seed;
        int mode;
        GLuint overlay, base;
    } cases[] = {
        {0, 6, none, none},
        {3, 0, library()->texture(0), library()->texture(4)},
        {10, 7, library()->texture(0), library()->texture(4)},
        {2, 5, library()->texture(4), library()->texture(1)},
    };
    scene = std::make_unique<SparkSwarmScene>(40.0, 64.0f, 64.0f);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->overlayTexture, c.overlay);
        EXPECT_EQ(scene->baseTexture, c.base);

        scene->update(30.0f, &vis, 1.0f);
        glLoadIdentity();
        scene->draw(&vis);
        EXPECT_EQ(
            readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
            (TextureUnitState{true, c.base, true, true, GL_OBJECT_LINEAR, GL_OBJECT_LINEAR, GL_MODULATE}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, c.overlay, true, true, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_DECAL}));
    }
}

TEST_F(SparkSwarmGL, DrawLeavesTheClearColourBlendingAndTheNormalItsSphereMapReads) {
    // What an earlier scene may leave: another normal, normalisation off, another blend and depth function.
    glNormal3f(0.6f, 0.8f, 0.0f);
    glDisable(GL_NORMALIZE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthFunc(GL_LESS);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    scene->update(30.0f, &vis, 1.0f);
    scene->draw(&vis);

    GLfloat clear[4], normal[3];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 0.5f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "switched off by start";
}

} // namespace
