// The tile spiral scene on a real GL context: how many tiles a ring stacks at each loudness, the highlighted
// ring's hue and size and the tumbling of the rings before it (caught in feedback mode), the highlight
// counter's steps and wrap, the tint that holds through quiet passages, and the random numbers its
// constructor and start take.
#include "tiles.h"

#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/TileSpiralScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int ringsDrawn = 10 * 31; // arms × rings
constexpr double boxHalfWidth = 30; // of the view in scene units

// The window area of a flat tile of scale 0.5 (one square unit) seen through that box.
double flatTileArea() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[2] / (2 * boxHalfWidth) * viewport[3] / (2 * boxHalfWidth);
}

class TileSpiralGL : public TileSceneGL<TileSpiralScene> {
  protected:
    // The whole figure up to loudness 127, tiles arm by arm, ring by ring, tile by tile.
    std::vector<Tile> drawnTiles(TileSpiralScene &scene) {
        return TileSceneGL::drawnTiles(scene, boxHalfWidth, 300);
    }
};

TEST_F(TileSpiralGL, EveryRingStacksOneTileMoreForEachSevenStepsOfLoudness) {
    struct Case {
        float level, gain;
        int tilesPerRing;
    } cases[] = {
        {0, 1, 0},    // silence: nothing but the clear
        {1, 0.5f, 1}, // any loudness at all draws tile 0
        {6, 1, 1},    // 6 × 0.14285715 = 0.857
        {7, 1, 2},    // 7 × 0.14285715 = 1.00000005: just above 1
        {14, 1, 3},   // 2.0000001
        {127, 1, 19}, // 18.142858
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gain " << c.gain);
        auto scene = started();
        step(*scene, c.level, c.gain);
        GLint depth = 0, depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(drawnTiles(*scene).size(), size_t(ringsDrawn * c.tilesPerRing));
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depth);
    }
}

TEST_F(TileSpiralGL, TheHighlightedRingIsLargerInItsOwnHueAndTheRingsBeforeItTumble) {
    // At loudness 50: eight tiles a ring, the tint PastelHues[9] (above 45, not above 50), the counter one
    // step further per update. A spin of 90 degrees about (1, 1, 1) turns a tile's normal to a third of the
    // view axis, so a tumbling tile covers a third of the area of a flat one; the highlighted ring is scaled
    // by 0.5 + 2.5 instead of 0.5, 36 times the area.
    const Colour tint{0.75f, 0.5f, 1.0f};
    struct Case {
        int counterBefore;
        int highlighted; // ring, or -1 for none
        Colour hue;      // of the highlighted ring
    } cases[] = {
        {2, 3, {0.75f, 1.0f, 0.5f}},  // PastelHues[3]
        {13, 14, {1.0f, 1.0f, 0.5f}}, // PastelHues[14 % 12 = 2]
        {39, -1, {}},                 // 40 names no ring: all 31 tumble
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counterBefore);
        auto scene = started();
        scene->highlightCounter = c.counterBefore;
        step(*scene, 50);
        ASSERT_EQ(scene->highlightCounter, c.counterBefore + 1);
        scene->pulse.spin = 90.0f;

        const std::vector<Tile> tiles = drawnTiles(*scene);
        ASSERT_EQ(tiles.size(), size_t(ringsDrawn * 8));
        const double flat = flatTileArea();
        for (size_t t = 0; t < tiles.size(); ++t) {
            const int ring = int(t / 8 % 31);
            SCOPED_TRACE(testing::Message() << "tile " << t << ", ring " << ring);
            const double area = coveredArea(tiles[t]);
            if (ring == c.highlighted) {
                EXPECT_TRUE(hasColour(tiles[t], c.hue));
                EXPECT_NEAR(area / flat, 36.0, 1e-3);
            } else {
                EXPECT_TRUE(hasColour(tiles[t], tint));
                EXPECT_NEAR(area / flat, ring < scene->highlightCounter ? 1.0 / 3.0 : 1.0, 1e-3);
            }
        }
    }
}

TEST_F(TileSpiralGL, HighlightCounterStepsWithTheLoudnessAndWrapsAtEighty) {
    struct Case {
        int before;
        float level, gain;
        int after;
    } cases[] = {
        {0, 29, 1, 0},    // below 30 it stands still
        {0, 59, 0.5f, 0}, // 29.5
        {5, 30, 1, 6},    // one step a frame from 30
        {5, 127, 1, 9},   // 127 / 30 = 4
        {75, 127, 1, 79}, // the counter's last value
        {76, 127, 1, 0},  // 80 wraps to 0
        {79, 30, 1, 0},   // so does 79 + 1
        {50, 127, 3, 62}, // 381 / 30 = 12
        {70, 127, 3, 0},  // 82 wraps to 0 as well
    };
    for (const Case &c : cases) {
        auto scene = started();
        scene->highlightCounter = c.before;
        step(*scene, c.level, c.gain);
        EXPECT_EQ(scene->highlightCounter, c.after)
            << "from " << c.before << " at level " << c.level << " gain " << c.gain;
    }
}

TEST_F(TileSpiralGL, TintHoldsItsHueThroughQuietPassages) {
    // The ordinary tiles of the last frame, drawn at loudness 3: the 300 of the rings the counter does not
    // name show the tint.
    struct Case {
        std::vector<float> levels; // loudness of the frames before the last
        Colour tint;
    } cases[] = {
        {{}, {1.0f, 0.5f, 0.5f}},            // never louder: PastelHues[0]
        {{22}, {0.5f, 1.0f, 0.5f}},          // above 20: [4]
        {{22, 0, 5, 1}, {0.5f, 1.0f, 0.5f}}, // silence and 5 keep it
        {{47, 4, 2}, {0.75f, 0.5f, 1.0f}},   // above 45: [9]
        {{60, 3}, {1.0f, 0.5f, 0.5f}},       // above 50: [0]
        {{22, 5.5f}, {1.0f, 0.75f, 0.5f}},   // above 5: [1]
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels.size() << " frames before");
        auto scene = started();
        for (float level : c.levels)
            frame(*scene, level);
        step(*scene, 3);
        const std::vector<Tile> tiles = drawnTiles(*scene);
        ASSERT_EQ(tiles.size(), size_t(ringsDrawn));
        int tinted = 0;
        for (size_t t = 0; t < tiles.size(); ++t)
            tinted += int(t % 31) != scene->highlightCounter && hasColour(tiles[t], c.tint);
        EXPECT_EQ(tinted, ringsDrawn - 10);
    }
}

TEST_F(TileSpiralGL, ConstructorTakes2916RandomNumbersAndStartTwoMore) {
    // States and numbers worked out from the generator's definition, 2916 steps from each seed.
    struct Case {
        uint32_t seed;
        uint32_t stateAfterConstruction;
        int pair, mode; // the next two numbers, 32488 % 15 and 10533 % 30 from seed 0
        int a, b;       // the pair's library textures
        bool eyeLinear; // mode 16 or above: unit 0 generates its coordinates
    } cases[] = {
        {0, 340606244u, 13, 3, 17, 6, false},
        {1, 1433099509u, 8, 13, 13, 6, false},
        {12345, 972653229u, 9, 21, 12, 6, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        TileSpiralScene scene(40.0, 64.0f, 64.0f);
        EXPECT_EQ(rand15State(), c.stateAfterConstruction);

        EXPECT_TRUE(scene.start(library.get()));
        EXPECT_EQ(scene.pairChoice, c.pair);
        EXPECT_EQ(scene.modeChoice, c.mode);
        EXPECT_EQ(scene.textureA, library->texture(c.a));
        EXPECT_EQ(scene.textureB, library->texture(c.b));

        // The draw binds them, A on unit 0 and B on unit 1, and leaves unit 1 active.
        frame(scene, 20);
        GLint bound = 0, active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
        EXPECT_EQ(active, GL_TEXTURE1_ARB);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), scene.textureB);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        scene.multitexture.activeTexture(GL_TEXTURE0_ARB);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), scene.textureA);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), c.eyeLinear);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), c.eyeLinear);
        scene.multitexture.activeTexture(GL_TEXTURE1_ARB);
    }
}

TEST_F(TileSpiralGL, DrawLeavesTheArraysOnItsOwnTileAndTheNormalArrayOff) {
    leaveStaleNormalArray();
    auto scene = started();
    frame(*scene, 60);
    expectArraysInside(scene.get(), sizeof(TileSpiralScene));
}

} // namespace
