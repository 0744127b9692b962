// scene_title_test.cpp — scenes as the player names them.
#include "scene_title.h"

#include <gtest/gtest.h>

namespace {

// A trailing "Scene" is dropped and later capitals become small letters after a space, but the
// bare name "Scene" is kept, since dropping it would leave nothing.
TEST(SceneTitle, ClassNamesInWords) {
    struct Case {
        const char *className, *words;
    } cases[] = {
        {"QuadSwarmScene", "Quad swarm"},
        {"MetaballLatticeScene", "Metaball lattice"},
        {"TunnelScene", "Tunnel"},
        {"CubeStack", "Cube stack"},
        {"Scene", "Scene"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sceneWords(c.className), c.words) << c.className;
}

// Titles exist for positions 1 to 29; 0 and 30, just outside either end, give an empty string.
TEST(SceneTitle, RingPositionAndWords) {
    struct Case {
        int position;
        const char *title;
    } cases[] = {{1, "1 Cube stack"}, {12, "12 Quad swarm"}, {29, "29 Model shell"}, {0, ""}, {30, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(sceneTitle(c.position), c.title) << c.position;
}

} // namespace
