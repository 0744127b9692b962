// The marching-cubes tables the metaball scenes polygonise with: checks that catch a mistyped entry.
#include "scenes/MarchingCubesTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using marchingCubes::edgeTable;
using marchingCubes::triangleTable;

// The edges the triangles of a case use, as a mask; -1 when the row is malformed.
int usedEdges(int cubeIndex) {
    const int8_t *row = triangleTable[cubeIndex];
    int mask = 0;
    int t = 0;
    for (; t < 16 && row[t] != -1; ++t) {
        if (row[t] < 0 || row[t] > 11)
            return -1;
        mask |= 1 << row[t];
    }
    if (t % 3 != 0 || t == 16)
        return -1;
    for (; t < 16; ++t)
        if (row[t] != -1)
            return -1;
    return mask;
}

TEST(MetaballTables, TrianglesUseExactlyTheCutEdges) {
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(usedEdges(c), edgeTable[c]) << "case " << c;
}

TEST(MetaballTables, AnEdgeIsCutWhenItsCornersDisagree) {
    for (int c = 0; c < 256; ++c)
        for (int e = 0; e < 12; ++e) {
            const bool startBelow = (c >> marchingCubes::edgeCorners[e][0]) & 1;
            const bool endBelow = (c >> marchingCubes::edgeCorners[e][1]) & 1;
            EXPECT_EQ(bool(edgeTable[c] & (1 << e)), startBelow != endBelow) << "case " << c << " edge " << e;
        }
}

TEST(MetaballTables, ComplementaryCasesCutTheSameEdges) {
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(edgeTable[c], edgeTable[255 - c]) << "case " << c;
}

// A swapped number that keeps the set of edges shows as a hole or a fold: inside the cell every side of a
// triangle is shared with one other triangle, run the other way; the unshared sides lie on the cell's faces.
TEST(MetaballTables, TrianglesCloseUpInsideTheCell) {
    const int faces[6] = {0x0F, 0xF0, 0x33, 0x66, 0xCC, 0x99}; // corner masks
    auto corners = [](int edge) {
        return (1 << marchingCubes::edgeCorners[edge][0]) | (1 << marchingCubes::edgeCorners[edge][1]);
    };
    for (int c = 0; c < 256; ++c) {
        int sides[12][12] = {};
        const int8_t *row = triangleTable[c];
        for (int t = 0; row[t] != -1; t += 3)
            for (int v = 0; v < 3; ++v)
                ++sides[row[t + v]][row[t + (v + 1) % 3]];
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 12; ++b) {
                if (sides[a][b] == 0)
                    continue;
                EXPECT_EQ(sides[a][b], 1) << "case " << c << " side " << a << "-" << b;
                if (sides[b][a] != 0)
                    continue;
                bool onFace = false;
                for (int face : faces)
                    onFace = onFace || ((corners(a) | corners(b)) & ~face) == 0;
                EXPECT_TRUE(onFace) << "case " << c << " side " << a << "-" << b;
            }
    }
}

TEST(MetaballTables, PublishedExamples) {
    struct Case {
        int cubeIndex;
        std::vector<int> triangles;
    } cases[] = {
        {0, {}}, {1, {0, 8, 3}}, {3, {1, 8, 3, 9, 8, 1}}, {254, {0, 3, 8}}, {255, {}},
    };
    for (const Case &c : cases) {
        std::vector<int> row;
        for (int t = 0; triangleTable[c.cubeIndex][t] != -1; ++t)
            row.push_back(triangleTable[c.cubeIndex][t]);
        EXPECT_EQ(row, c.triangles) << "case " << c.cubeIndex;
    }
}

} // namespace
