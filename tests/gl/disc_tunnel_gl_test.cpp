// The disc tunnel scene on a real GL context with the plug-in's pictures: where its sixty discs sit, how
// large they are and how they are coloured, as GL receives them (feedback mode), at loudness 0 and 60; the
// random green of every disc; the texture pair its start picks and how its draw leaves the two units; the fog
// it draws with however it is reached; and the shared disc the family's other scenes draw with, whose
// explicit texture coordinates only they use.
//
// Random numbers here are worked out from the generator's rule (state := state × 214013 + 2531011 mod 2³²,
// result (state >> 16) & 0x7FFF) with a line of python3, never with the scene's own expressions.
#include "discs.h"
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/DiscTunnelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int discs = 2 * DiscTunnelScene::discsPerStack;

class DiscTunnelGL : public OneSceneGLTest<DiscTunnelScene> {
  protected:
    std::unique_ptr<DiscTunnelScene> makeScene() override {
        return std::make_unique<DiscTunnelScene>(40.0, 64.0f, 64.0f);
    }

    // Sets the pulse as a frame would leave it, without the pulse's own arithmetic.
    void pose(float loudness, uint32_t seconds, float spin) {
        scene->pulse.loudness = loudness;
        scene->pulse.seconds = seconds;
        scene->pulse.spin = spin;
    }

    // The scene's frame as feedback reports it, grouped into discs (discs.h).
    std::vector<DrawnDisc> drawnDiscs(double extent) {
        return ::drawnDiscs(GL_3D_COLOR, extent, [&] { scene->draw(&vis); });
    }
};

TEST_F(DiscTunnelGL, DiscsSitWhereTheLoudnessPutsThemRecedingTwoUnitsApartAndFadingOut) {
    // Each disc is turned by a tenth of the spin and shifted by (0.01 L, 0, (0.05 L)² − 10); its centre lies
    // (0.1 L + 0.3) from the axis at seconds / 10000 radians, its radius is (L / 60)² + 1 and its depth
    // 0.05 L − 2j. The second stack is the first turned by half a turn.
    struct Case {
        float loudness;
        uint32_t seconds;
        float spin;
        double x, y;    // centre of the first stack's discs, in eye coordinates
        double radius;  //
        double nearest; // eye depth of disc 0; disc j lies 2j further
    } cases[] = {
        {0, 0, 0, 0.3, 0, 1, -10},
        {60, 0, 0, 6.9, 0, 2, 2},        // 6.3 from the axis, then 0.6 along x
        {0, 40, 0, 0.3, 0.0012, 1, -10}, // 0.3 (cos 0.004, sin 0.004)
        // (6.3 cos 0.004 + 0.6, 6.3 sin 0.004) = (6.899950, 0.025200) turned by 10 degrees
        {60, 40, 100, 6.790748, 1.222981, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loudness " << c.loudness << ", seconds " << c.seconds << ", spin " << c.spin);
        pose(c.loudness, c.seconds, c.spin);
        const std::vector<DrawnDisc> drawn = drawnDiscs(80.0);
        ASSERT_EQ(drawn.size(), size_t(discs));
        for (int i = 0; i < discs; ++i) {
            const int half = i / DiscTunnelScene::discsPerStack, j = i % DiscTunnelScene::discsPerStack;
            const double sign = half == 0 ? 1.0 : -1.0;
            SCOPED_TRACE(testing::Message() << "half " << half << ", disc " << j);
            EXPECT_NEAR(drawn[i].x, sign * c.x, 2e-4);
            EXPECT_NEAR(drawn[i].y, sign * c.y, 2e-4);
            EXPECT_NEAR(drawn[i].z, c.nearest - 2 * j, 1e-3);
            EXPECT_NEAR(drawn[i].radius, c.radius, 2e-4);
            for (const FeedbackVertex &v : drawn[i].vertices) {
                ASSERT_EQ(v.r, 0.0f);
                ASSERT_EQ(v.g, drawn[i].first.g) << "one green per disc";
                ASSERT_EQ(std::lround(v.b * 255), 250);
                ASSERT_EQ(std::lround(v.a * 255), 120 - 3 * j); // 120 nearest down to 33 farthest
            }
        }
    }
}

TEST_F(DiscTunnelGL, EveryDiscTakesTheNextRandomNumberAsItsGreenFrameAfterFrame) {
    // From seed 1 the numbers are 41, 18467, ... (1st, 2nd), 19895 (30th), 5447 (31st), 778 (60th), then
    // 12316 and 3035 (61st, 62nd, the next frame's first two): greens 41, 35, 183, 71, 10, 28, 219.
    struct Case {
        int frame, disc, green;
    } cases[] = {{0, 0, 41}, {0, 1, 35}, {0, 29, 183}, {0, 30, 71}, {0, 59, 10}, {1, 0, 28}, {1, 1, 219}};
    pose(0, 0, 0);
    seedRand15(1);
    const std::vector<DrawnDisc> frames[2] = {drawnDiscs(80.0), drawnDiscs(80.0)};
    for (const Case &c : cases) {
        ASSERT_EQ(frames[c.frame].size(), size_t(discs));
        EXPECT_EQ(std::lround(frames[c.frame][c.disc].first.g * 255), c.green)
            << "frame " << c.frame << ", disc " << c.disc;
    }
}

TEST_F(DiscTunnelGL, StartPicksTheTexturePairAndDrawGeneratesBothUnitsFromPosition) {
    // Each seed's next number is the value, worked out by stepping the generator back once from it.
    const DiscStartCase cases[] = {
        {583136833u, 13, 3, 2, 2},
        {2551838273u, 5, 0, 1, 2},
        {3379492417u, 6, 1, 2, 1},
    };
    for (const DiscStartCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "random value " << c.value);
        expectStart(*scene, library(), c);

        scene->update(30.0f, &vis, 1.0f);
        scene->draw(&vis);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, library()->texture(c.base), true, true, GL_OBJECT_LINEAR,
                                    GL_OBJECT_LINEAR, GL_MODULATE}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, library()->texture(c.overlay), true, true, GL_OBJECT_LINEAR,
                                    GL_OBJECT_LINEAR, GL_DECAL}));
        expectAddedBlendingWithoutDepthTest();
        EXPECT_TRUE(glIsEnabled(GL_FOG));
    }
}

TEST_F(DiscTunnelGL, FogsWithTheCubeLatticesModeAndDensityHoweverItIsReachedAndKeepsTheFogColour) {
    // In ring order the cube lattice leaves exponential-squared fog of density 0.01; reached by Left from the
    // first scene no scene has set any, and GL's own (exponential, density 1) would fog every disc away.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    struct Left {
        GLint mode;
        float density;
    } lefts[] = {{GL_EXP, 1.0f}, {GL_EXP2, 0.01f}, {GL_LINEAR, 0.5f}};
    std::vector<uint8_t> pictures[3];
    const GLfloat fogColour[4] = {0.5f, 1.0f, 0.5f, 0.1f};
    pose(0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        glFogi(GL_FOG_MODE, lefts[k].mode);
        glFogf(GL_FOG_DENSITY, lefts[k].density);
        glFogfv(GL_FOG_COLOR, fogColour);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        seedRand15(1);
        scene->draw(&vis);
        EXPECT_EQ(glInteger(GL_FOG_MODE), GL_EXP2) << "left " << k;
        GLfloat density = 0, colour[4] = {};
        glGetFloatv(GL_FOG_DENSITY, &density);
        glGetFloatv(GL_FOG_COLOR, colour);
        EXPECT_EQ(density, 0.01f) << "left " << k;
        EXPECT_EQ(colour[1], 1.0f) << "the fog colour stays as the scenes before left it";
        pictures[k].resize(64 * 64 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, pictures[k].data());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[2], pictures[1]);
    // A quiet picture is small: the nearest disc is some 8 pixels across, the rest further off.
    size_t lit = 0;
    for (size_t i = 0; i < pictures[1].size(); i += 3)
        lit += std::max({pictures[1][i], pictures[1][i + 1], pictures[1][i + 2]}) > 40;
    EXPECT_GT(lit, 40u) << "the discs show";
}

// The triangle of `drawn` with vertices at both eye points, in the 64 × 64 view of ±10 units (3.2 pixels a
// unit); null when there is none.
const FeedbackPolygon *triangleThrough(const std::vector<FeedbackPolygon> &drawn, double ax, double ay,
                                       double bx, double by) {
    const auto at = [](const FeedbackPolygon &triangle, double x, double y) {
        return std::any_of(triangle.begin(), triangle.end(), [&](const FeedbackVertex &v) {
            return std::abs(v.x - (x + 10) * 3.2) < 1e-3 && std::abs(v.y - (y + 10) * 3.2) < 1e-3;
        });
    };
    for (const FeedbackPolygon &triangle : drawn)
        if (triangle.size() == 3 && at(triangle, ax, ay) && at(triangle, bx, by))
            return &triangle;
    return nullptr;
}

TEST_F(DiscTunnelGL, TheSharedDiscCarriesTheRimPointAndGivesTheRimTheCoordinatesOfTheDegreeBefore) {
    // Generation off on unit 0, as the family's other scenes draw: feedback reports the explicit coordinates.
    scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DiscRimPoint p{1.0f, 2.0f};
    const std::vector<FeedbackPolygon> drawn =
        feedbackPolygons(GL_3D_COLOR_TEXTURE, [&] { drawDisc(1.0f, 2.0f, 3.0f, -5.0f, 0.25f, 0.75f, p); });

    // Radius 3 around (1, 2): the rim ends at the top, (1, 5), where the next disc's rim starts.
    EXPECT_NEAR(p.x, 1.0f, 1e-6);
    EXPECT_NEAR(p.y, 5.0f, 1e-6);
    EXPECT_NEAR(coveredArea(drawn) / (3.2 * 3.2), 28.2729, 1e-3) << "360 slivers of 4.5 sin 1°";

    // Clockwise from the top: the triangle from 0° (1, 5) to 1° (1.052357, 4.999543) takes (cos 0°, sin 0°)
    // on both rim points, the one from 90° (4, 2) to 91° (3.999543, 1.947643) (cos 90°, sin 90°); the
    // centre always (0.25, 0.75).
    struct Case {
        double fromX, fromY, toX, toY;
        float s, t;
    } cases[] = {
        {1, 5, 1.052357, 4.999543, 1, 0},
        {4, 2, 3.999543, 1.947643, 0, 1},
    };
    for (const Case &c : cases) {
        const FeedbackPolygon *triangle = triangleThrough(drawn, c.fromX, c.fromY, c.toX, c.toY);
        ASSERT_NE(triangle, nullptr) << "from (" << c.fromX << ", " << c.fromY << ")";
        for (const FeedbackVertex &v : *triangle) {
            const bool centre = std::abs(v.x - 35.2) < 1e-3 && std::abs(v.y - 38.4) < 1e-3;
            EXPECT_NEAR(v.s, centre ? 0.25f : c.s, 1e-6) << "from (" << c.fromX << ", " << c.fromY << ")";
            EXPECT_NEAR(v.t, centre ? 0.75f : c.t, 1e-6) << "from (" << c.fromX << ", " << c.fromY << ")";
        }
    }
}

} // namespace
