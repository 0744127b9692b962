// The disc column scene on a real GL context with the plug-in's pictures: where its thirty discs sit, how
// large they are, how they are coloured and which coordinates unit 0 gets, as GL receives them (feedback
// mode), quiet and loud; that every disc takes the next random number as its green; the texture pair its
// start picks and how its draw leaves the two units and the fog; and that every pair shows its discs.
//
// Random numbers here are worked out from the generator's rule (state := state × 214013 + 2531011 mod 2³²,
// result (state >> 16) & 0x7FFF) with a line of python3, never with the scene's own expressions.
#include "discs.h"
#include "scene_gl_fixture.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/DiscColumnScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int discs = DiscColumnScene::discsPerStack;

class DiscColumnGL : public OneSceneGLTest<DiscColumnScene> {
  protected:
    std::unique_ptr<DiscColumnScene> makeScene() override {
        return std::make_unique<DiscColumnScene>(40.0, 64.0f, 64.0f);
    }
    void SetUp() override {
        OneSceneGLTest::SetUp();
        if (HasFatalFailure())
            return;
        generateOnBothUnits();
    }

    // As the disc tunnel before it leaves the units: generating object-linear coordinates on both.
    void generateOnBothUnits() {
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            scene->multitexture.activeTexture(unit);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
    }

    // Sets the pulse as a frame would leave it, without the pulse's own arithmetic.
    void pose(float loudness, uint32_t seconds, float spin) {
        scene->pulse.loudness = loudness;
        scene->pulse.seconds = seconds;
        scene->pulse.spin = spin;
    }

    std::vector<DrawnDisc> drawnDiscs(GLenum type) {
        return ::drawnDiscs(type, 80.0, [&] { scene->draw(&vis); });
    }
};

TEST_F(DiscColumnGL, DiscsSitOnTheAxisRecedingTwoUnitsApartFadingOutWithTheirOwnCoordinates) {
    // Each disc is turned by the whole spin and shifted by (0.01 L, 0, 0); its radius is (L / 60)² + 1, its
    // depth 0.1 L − 2j, its alpha (90 − 3j) / 255, and unit 0 gets the centre coordinate 0.02 L + 0.5 on s
    // and t and (cos, sin) of a degree on the rim, although the unit generated coordinates before the draw.
    struct Case {
        float loudness;
        uint32_t seconds;
        float spin;
        double x, y;         // centre of every disc, in eye coordinates
        double radius;       //
        double nearest;      // eye depth of disc 0; disc j lies 2j further
        float centreTexture; // s and t at the centre
    } cases[] = {
        {0, 0, 0, 0, 0, 1, 0, 0.5f},
        {0, 40, 0, 0, 0, 1, 0, 0.5f},                     // the seconds move nothing
        {60, 0, 0, 0.6, 0, 2, 6, 1.7f},                   //
        {30, 0, 30, 0.259808, 0.15, 1.25, 3, 1.1f},       // 0.3 (cos 30°, sin 30°)
        {60, 40, -100, -0.104189, -0.590885, 2, 6, 1.7f}, // 0.6 (cos −100°, sin −100°)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loudness " << c.loudness << ", seconds " << c.seconds << ", spin " << c.spin);
        pose(c.loudness, c.seconds, c.spin);
        const std::vector<DrawnDisc> drawn = drawnDiscs(GL_3D_COLOR_TEXTURE);
        ASSERT_EQ(drawn.size(), size_t(discs));
        for (int j = 0; j < discs; ++j) {
            SCOPED_TRACE(testing::Message() << "disc " << j);
            EXPECT_NEAR(drawn[j].x, c.x, 2e-4);
            EXPECT_NEAR(drawn[j].y, c.y, 2e-4);
            EXPECT_NEAR(drawn[j].z, c.nearest - 2 * j, 1e-3);
            EXPECT_NEAR(drawn[j].radius, c.radius, 2e-4);
            ASSERT_EQ(drawn[j].vertices.size(), 361u * 3);
            for (size_t i = 0; i < drawn[j].vertices.size(); ++i) {
                const FeedbackVertex &v = drawn[j].vertices[i];
                ASSERT_EQ(v.r, 0.0f);
                ASSERT_EQ(v.g, drawn[j].first.g) << "one green per disc";
                ASSERT_EQ(std::lround(v.b * 255), 250);
                ASSERT_EQ(std::lround(v.a * 255), 90 - 3 * j); // 90 nearest down to 3 farthest
                // Each triangle's first vertex is the centre, the other two lie on the rim.
                if (i % 3 == 0) {
                    ASSERT_NEAR(v.x, c.x, 2e-4);
                    ASSERT_NEAR(v.y, c.y, 2e-4);
                    ASSERT_NEAR(v.s, c.centreTexture, 1e-6);
                    ASSERT_NEAR(v.t, c.centreTexture, 1e-6);
                } else {
                    ASSERT_NEAR(std::hypot(v.s, v.t), 1.0, 1e-6) << "the rim at (cos, sin) of a degree";
                }
            }
        }
    }
}

TEST_F(DiscColumnGL, EveryDiscTakesTheNextRandomNumberAsItsGreenFrameAfterFrame) {
    // From seed 1 the numbers are 41, 18467, ... (1st, 2nd), 19895 (30th), then 5447 and 21726 (31st, 32nd:
    // the next frame's first two): greens 41, 35, 183, 71, 222.
    struct Case {
        int frame, disc, green;
    } cases[] = {{0, 0, 41}, {0, 1, 35}, {0, 29, 183}, {1, 0, 71}, {1, 1, 222}};
    pose(0, 0, 0);
    seedRand15(1);
    const std::vector<DrawnDisc> frames[2] = {drawnDiscs(GL_3D_COLOR), drawnDiscs(GL_3D_COLOR)};
    for (const Case &c : cases) {
        ASSERT_EQ(frames[c.frame].size(), size_t(discs));
        EXPECT_EQ(std::lround(frames[c.frame][c.disc].first.g * 255), c.green)
            << "frame " << c.frame << ", disc " << c.disc;
    }
}

TEST_F(DiscColumnGL, StartPicksTheTexturePairAndDrawSwitchesGenerationOffOnBothUnits) {
    // Each seed's next number is the value, worked out by stepping the generator back once from it.
    const DiscStartCase cases[] = {
        {3222795841u, 11, 5, 1, 1},
        {3379492417u, 6, 0, 1, 2},
        {4207146561u, 7, 1, 2, 1},
        {2238445121u, 15, 3, 2, 2},
    };
    for (const DiscStartCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "random value " << c.value);
        expectStart(*scene, library(), c);
        EXPECT_FALSE(glIsEnabled(GL_FOG)) << "start switches the fog off";

        generateOnBothUnits();
        scene->update(30.0f, &vis, 1.0f);
        scene->draw(&vis);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, library()->texture(c.base), false, false, GL_SPHERE_MAP,
                                    GL_SPHERE_MAP, GL_MODULATE}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, library()->texture(c.overlay), false, false, GL_SPHERE_MAP,
                                    GL_SPHERE_MAP, GL_BLEND}));
        expectAddedBlendingWithoutDepthTest();
        EXPECT_FALSE(glIsEnabled(GL_FOG)) << "the draw leaves the fog alone";
    }
}

TEST_F(DiscColumnGL, EveryTexturePairShowsTheDiscsQuietAndLoud) {
    // Unit 1 blends its overlay in at the one coordinate it holds, towards a black environment colour, so
    // each disc keeps one minus the overlay's texel there; with a bright texel every pair that overlays
    // that picture is black. Measured: in every pair 37 to 76 % of the pixels have a channel above 16,
    // quiet or loud; with the marble's old white corner its three pairs had none, not one pixel above 8.
    // A quarter lies well between. Each seed's next number is the value, which picks the row.
    const DiscStartCase pairs[] = {
        {3379492417u, 6, 0, 1, 2}, {4207146561u, 7, 1, 2, 1},  {739833409u, 8, 2, 1, 1},
        {1567487553u, 9, 3, 2, 2}, {2395141697u, 10, 4, 2, 2}, {3222795841u, 11, 5, 1, 1},
    };
    for (const DiscStartCase &c : pairs) {
        for (float loudness : {0.0f, 60.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", loudness " << loudness);
            expectStart(*scene, library(), c);
            // Through the display's projection, onto black, as the director draws a frame.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(45.0, 1.0, 0.1, 100.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            pose(loudness, 0, 0);
            scene->draw(&vis);
            std::vector<uint8_t> rgb(64 * 64 * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            size_t lit = 0;
            for (size_t i = 0; i < rgb.size(); i += 3)
                lit += std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) > 16;
            EXPECT_GT(lit, 64u * 64u / 4) << "the discs show";
        }
    }
}

} // namespace
