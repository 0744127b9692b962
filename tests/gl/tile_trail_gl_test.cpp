// The tile trail scene on a real GL context: the 27 trails lying on top of each other in silence and
// spreading with the loudness (caught in feedback mode), the orbit angle and its one-sided wrap, the
// oscillator's narrow band, and the GL state and arrays its draw leaves for the scenes after it.
#include "tiles.h"

#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/TileTrailScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int trails = 27;
constexpr int tilesPerTrail = 100;

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class TileTrailGL : public TileSceneGL<TileTrailScene> {
  protected:
    // The whole figure, tiles trail by trail.
    std::vector<Tile> drawnTiles(TileTrailScene &scene) { return TileSceneGL::drawnTiles(scene, 60, 300); }
};

// The largest distance, in window pixels, between a corner of trail t and the same corner of trail 0.
double distanceFromFirstTrail(const std::vector<Tile> &tiles, int t) {
    double largest = 0;
    for (int i = 0; i < tilesPerTrail; ++i) {
        const Tile &tile = tiles[size_t(t * tilesPerTrail + i)], &first = tiles[size_t(i)];
        for (size_t p = 0; p < tile.size(); ++p)
            for (size_t v = 0; v < tile[p].size(); ++v)
                largest = std::max(largest, std::hypot(double(tile[p][v].x) - first[p][v].x,
                                                       double(tile[p][v].y) - first[p][v].y));
    }
    return largest;
}

TEST_F(TileTrailGL, InSilenceAll27TrailsLieOnTopOfEachOtherAndLoudnessSpreadsThem) {
    struct Case {
        float loudness;
        bool coincide;
    } cases[] = {{0, true}, {60, false}, {127, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness);
        auto scene = started();
        // Moved on from the first visit's rest, so that the orbit, the tumble and the fan offsets all count.
        scene->pulse.spin = 600.0f;
        scene->orbitAngle = 1.0f;
        step(*scene, c.loudness);

        GLint depth = integer(GL_MODELVIEW_STACK_DEPTH);
        const std::vector<Tile> tiles = drawnTiles(*scene);
        EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), depth);
        ASSERT_EQ(tiles.size(), size_t(trails * tilesPerTrail)) << "2700 tiles at every loudness";
        for (const Tile &tile : tiles)
            ASSERT_TRUE(hasColour(tile, {1.0f, 1.0f, 1.0f}));
        double spread = 0;
        for (int t = 1; t < trails; ++t)
            spread = std::max(spread, distanceFromFirstTrail(tiles, t));
        if (c.coincide)
            EXPECT_LT(spread, 1e-3);
        else
            EXPECT_GT(spread, 1.0);
    }
}

TEST_F(TileTrailGL, OrbitAngleFollowsTheStillSpinOfSilenceAndWrapsOnlyAbove1256) {
    struct Case {
        float angle, spin;
        float after;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},           // the first visit: nothing moves until the level has moved the spin
        {1.0f, 600.0f, 1.0314f},      // + 600 × 5.2333336e-05
        {12.5f, 1000.0f, 12.552333f}, // still below 12.56
        {12.55f, 1000.0f, 0.0f},      // 12.602333 wraps to exactly 0
        {12.56f, 0.0f, 0.0f},         // 12.56 in single precision is 12.5600004, above the double 12.56
        {-100.0f, -1000.0f, -100.052333f}, // no lower bound
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " spin " << c.spin);
        auto scene = started();
        scene->orbitAngle = c.angle;
        scene->pulse.spin = c.spin;
        step(*scene, 0);
        EXPECT_EQ(scene->pulse.spin, c.spin) << "no constant term: silence leaves the spin where it is";
        EXPECT_NEAR(scene->orbitAngle, c.after, 2e-6);
        if (c.after == 0.0f) {
            EXPECT_EQ(scene->orbitAngle, 0.0f);
        }
    }
}

TEST_F(TileTrailGL, OscillatorTurnsBackAtAFortiethOfTheLoudness) {
    // At loudness 40 the band is ±1: the swing, stepping 0.01 a frame, turns on the first step past it.
    auto scene = started();
    float lowest = 0, highest = 0;
    for (int i = 0; i < 500; ++i) {
        step(*scene, 40);
        lowest = std::min(lowest, scene->pulse.swing);
        highest = std::max(highest, scene->pulse.swing);
    }
    EXPECT_NEAR(lowest, -1.01f, 1e-4);
    EXPECT_NEAR(highest, 1.01f, 1e-4);
}

TEST_F(TileTrailGL, DrawLeavesDepthTestOnWithLequalUnit1WithoutGenerationItsOwnArraysAndTheLatticeNormal) {
    struct Case {
        int mode;
        bool unit0Generates;
        GLint unit0Generation, unit1Generation, unit1Environment;
    } cases[] = {
        {5, true, GL_EYE_LINEAR, GL_SPHERE_MAP, GL_MODULATE},
        {15, true, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE},
        {25, false, GL_SPHERE_MAP, GL_OBJECT_LINEAR, GL_BLEND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        leaveStaleNormalArray();
        glDepthFunc(GL_LESS);
        auto scene = started();
        scene->modeChoice = c.mode;
        frame(*scene, 30);

        // The +x normal of the cube lattice's arrays, as ring order leaves them for the tiles.
        expectArraysInside(scene.get(), sizeof(TileTrailScene), {1, 0, 0});
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), scene->textureB);
        for (GLenum generation : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            EXPECT_FALSE(glIsEnabled(generation)) << "unit 1, " << generation;
        GLint mode = 0, environment = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, c.unit1Generation);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(environment, c.unit1Environment);

        scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), scene->textureA);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), c.unit0Generates);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), c.unit0Generates);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, c.unit0Generation);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(environment, GL_MODULATE);
        // What the next test expects of unit 0.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
    }
}

} // namespace
