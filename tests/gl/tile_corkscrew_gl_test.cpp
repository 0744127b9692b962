// The tile corkscrew scene on a real GL context: one layer of 26 tiles for each unit of loudness begun, each
// layer taking twenty random numbers, the tiles' colours in the order the numbers come (caught in feedback
// mode), and the arrays its draw leaves behind.
#include "tiles.h"

#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/TileCorkscrewScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TileCorkscrewGL : public TileSceneGL<TileCorkscrewScene> {
  protected:
    // The whole swarm up to loudness 127, tiles in drawing order.
    std::vector<Tile> drawnTiles(TileCorkscrewScene &scene) {
        return TileSceneGL::drawnTiles(scene, 30, 300);
    }
};

TEST_F(TileCorkscrewGL, EveryUnitOfLoudnessBegunAddsALayerOf26TilesAndTwentyRandomNumbers) {
    struct Case {
        float level, gain;
        size_t tiles;
        int draws;
    } cases[] = {
        {0, 1, 0, 0},          // silence: only the director's clear
        {1, 0.5f, 26, 20},     // 0.5: one whole layer
        {1, 1, 26, 20},        // 1: one
        {3, 0.5f, 52, 40},     // 1.5: two
        {127, 1, 3302, 2540},  // 127 layers
        {50, 0.51f, 676, 520}, // 25.5: 26
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gain " << c.gain);
        auto scene = started();
        step(*scene, c.level, c.gain);
        const uint32_t before = rand15State();
        GLint depth = 0, depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(drawnTiles(*scene).size(), c.tiles);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depth);

        const uint32_t after = rand15State();
        seedRand15(before);
        for (int i = 0; i < c.draws; ++i)
            rand15();
        EXPECT_EQ(rand15State(), after);
    }
}

TEST_F(TileCorkscrewGL, TilesTakeTheirHuesInDrawingOrder) {
    // From seed 0 the generator gives 38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612, 5853,
    // 28100, 1142, 281, 20537, 15921, 8945, 26285, 2997, 14680; modulo 11 those are the colour indices
    // c1 (the four corners of cluster A), c2 (its centre), its eight ring tiles, c3 (cluster B's corners),
    // c4 (its centre) and its ring.
    const Colour hues[11] = {{1.0f, 0.5f, 0.5f}, {1.0f, 0.75f, 0.5f}, {1.0f, 1.0f, 0.5f}, {0.75f, 1.0f, 0.5f},
                             {0.5f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.75f}, {0.5f, 1.0f, 1.0f}, {0.5f, 0.75f, 1.0f},
                             {0.5f, 0.5f, 1.0f}, {0.75f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}};
    const int expected[26] = {5, 5, 5, 5, 8, 8, 6, 0, 5, 5, 0, 0, 10, //
                              1, 1, 1, 1, 6, 9, 6, 0, 4, 2, 6, 5, 6};
    auto scene = started();
    step(*scene, 0.5f);
    seedRand15(0);
    const std::vector<Tile> tiles = drawnTiles(*scene);
    ASSERT_EQ(tiles.size(), 26u);
    for (size_t t = 0; t < tiles.size(); ++t)
        EXPECT_TRUE(hasColour(tiles[t], hues[expected[t]])) << "tile " << t << ", hue " << expected[t];
}

TEST_F(TileCorkscrewGL, DrawLeavesTheArraysOnItsOwnTileAndTheNormalArrayOff) {
    leaveStaleNormalArray();
    auto scene = started();
    frame(*scene, 60);
    expectArraysInside(scene.get(), sizeof(TileCorkscrewScene));
}

} // namespace
