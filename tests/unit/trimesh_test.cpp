/*
 * Checks the sphere builder, the normals, the deformations and the integer noise against counted
 * sizes and hand-worked values. buildSphere lays down vertices and triangles, computeNormals
 * derives normals from them, and sineDeform and displaceByNoise move the vertices afterwards. A
 * sphere holds more vertex entries than its triangles use, and the unused ones sit at the end, so
 * some loops stop at 994 and others run to vertexCount. The last test looks at the ready-made set
 * of meshes.
 */
#include "resources/SphereMeshSet.h"
#include "resources/TriMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

double length(const Vec3 &v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

TEST(IntNoise, HashesIntoMinusOneToOne) {
    EXPECT_NEAR(intNoise(0), -0.28179, 1e-5);
    EXPECT_NEAR(intNoise(64), 0.46878, 1e-5);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and the
    // list needs elements of one type.
    for (int n : {1, -1, 2131, 1 << 30, -2147483647 - 1}) {
        EXPECT_GT(intNoise(n), -1.0f) << n;
        EXPECT_LE(intNoise(n), 1.0f) << n;
    }
}

TEST(SphereMesh, SizesAndCaps) {
    // For 32 by 32 there are 33 * 32 = 1056 entries, of which two poles and 31 rings of 32 are
    // used: 994. The two caps have 32 triangles each and the 30 bands between the rings 64 each,
    // 1984 in all or 5952 indices.
    struct Case {
        int slices, stacks, vertexCount, inUse, indexCount;
    } cases[] = {{32, 32, 1056, 994, 5952}, {64, 64, 4160, 4034, 24192}};
    for (const Case &c : cases) {
        TriMesh mesh;
        mesh.buildSphere(1.0f, c.slices, c.stacks);
        EXPECT_EQ(mesh.vertexCount, c.vertexCount);
        EXPECT_EQ(mesh.indexCount, c.indexCount);
        std::set<int> used(mesh.indices.begin(), mesh.indices.begin() + mesh.indexCount);
        // As many different indices as expected, with the largest one less than that, means 0 to
        // inUse - 1 are used without a gap.
        EXPECT_EQ(int(used.size()), c.inUse);
        EXPECT_EQ(*used.rbegin(), c.inUse - 1);
    }
    TriMesh mesh;
    mesh.buildSphere(1.0f, 32, 32);
    EXPECT_EQ(std::vector<int>(mesh.indices.begin(), mesh.indices.begin() + 3), (std::vector<int>{0, 1, 2}));
    // Index 93 begins triangle 31, the last of the first cap, which closes the ring by going from
    // vertex 32 back to 1.
    EXPECT_EQ(std::vector<int>(mesh.indices.begin() + 93, mesh.indices.begin() + 96),
              (std::vector<int>{0, 32, 1}));
    // The south pole follows the first pole and 31 rings of 32, at index 993.
    const int south = 1 + 31 * 32;
    EXPECT_EQ(mesh.indices[size_t(mesh.indexCount - 3)], south);
    EXPECT_EQ(mesh.vertices[size_t(south)].z, -1.0f);
}

TEST(SphereMesh, RecomputedNormalsPointOutwardsAlongTheRadius) {
    TriMesh mesh;
    mesh.buildSphere(2.0f, 32, 32);
    mesh.computeNormals();
    for (int i = 0; i < 994; ++i) {
        const Vec3 &p = mesh.vertices[size_t(i)], &n = mesh.normals[size_t(i)];
        // On a sphere of radius 2 about the origin, half the position is the outward unit normal.
        // The tolerance is for the flat triangles the normals come from.
        EXPECT_NEAR(n.x, p.x / 2, 0.02) << i;
        EXPECT_NEAR(n.y, p.y / 2, 0.02) << i;
        EXPECT_NEAR(n.z, p.z / 2, 0.02) << i;
    }
    for (int i = 994; i < mesh.vertexCount; ++i) // unused entries stay zero, not NaN
        EXPECT_EQ(length(mesh.normals[size_t(i)]), 0.0) << i;
    // Counter-clockwise seen from outside: every face normal points away from the centre.
    for (int t = 0; t < mesh.indexCount; t += 3) {
        const Vec3 &a = mesh.vertices[mesh.indices[size_t(t)]],
                   &b = mesh.vertices[mesh.indices[size_t(t + 1)]],
                   &c = mesh.vertices[mesh.indices[size_t(t + 2)]];
        // The cross product of two edges gives the face normal, and the sum of the corners points
        // from the centre towards the face. A positive dot product means both point the same way;
        // swapping two corners would turn the sign.
        const Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        const Vec3 f{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        ASSERT_GT(f.x * (a.x + b.x + c.x) + f.y * (a.y + b.y + c.y) + f.z * (a.z + b.z + c.z), 0.0f) << t / 3;
    }
}

TEST(SphereMesh, DeformationsWithoutAmplitudeChangeNothing) {
    TriMesh plain, deformed;
    plain.buildSphere(1.0f, 32, 32);
    deformed.buildSphere(1.0f, 32, 32);
    deformed.sineDeform({0, 0, 0}, {0, 0, 0}, 7);
    deformed.displaceByNoise(0.0f, 64);
    for (int i = 0; i < plain.vertexCount; ++i) {
        EXPECT_EQ(plain.vertices[size_t(i)].x, deformed.vertices[size_t(i)].x);
        EXPECT_EQ(plain.vertices[size_t(i)].y, deformed.vertices[size_t(i)].y);
        EXPECT_EQ(plain.vertices[size_t(i)].z, deformed.vertices[size_t(i)].z);
    }
}

// Each axis moves by its own amplitude, from the other two old coordinates: a y line that reads the new x,
// or the wrong pair, or drops its phase, misses these hand-worked values.
TEST(SphereMesh, SineDeformationMovesEachAxisFromTheOldCoordinates) {
    TriMesh mesh;
    mesh.allocate(1, 0);
    mesh.vertices[0] = {1.0f, 0.5f, 0.25f};
    // With the new x, 1.0707, the y line would give 0.6988 instead of 0.7, far outside the
    // tolerance.
    mesh.sineDeform({0.1f, 0.2f, 0.3f}, {0.0f, 0.0f, 1.5707964f}, 2);
    EXPECT_NEAR(mesh.vertices[0].x, 1.0707107, 1e-6); // 1 + 0.1 sin(2 · 0.25 · 0.5 · π)
    EXPECT_NEAR(mesh.vertices[0].y, 0.7, 1e-6);       // 0.5 + 0.2 sin(2 · 1 · 0.25 · π)
    EXPECT_NEAR(mesh.vertices[0].z, -0.05, 1e-6);     // 0.25 + 0.3 sin(2 · 1 · 0.5 · π + π/2)
}

TEST(SphereMeshSet, TheSpikyBlobKeepsThePlainSphereNormals) {
    SphereMeshSet set;
    TriMesh plain;
    plain.buildSphere(1.0f, 32, 32);
    const TriMesh &blob = set.mesh(0);
    double largestPush = 0;
    for (int i = 0; i < 994; ++i) {
        EXPECT_EQ(blob.normals[size_t(i)].x, plain.normals[size_t(i)].x);
        EXPECT_EQ(blob.normals[size_t(i)].y, plain.normals[size_t(i)].y);
        EXPECT_EQ(blob.normals[size_t(i)].z, plain.normals[size_t(i)].z);
        largestPush = std::max(largestPush, std::fabs(length(blob.vertices[size_t(i)]) - 1.0));
    }
    // Equal normals alone would also fit a sphere that was never displaced; this bound shows that
    // the vertices really moved.
    EXPECT_GT(largestPush, 0.6);
    EXPECT_LE(largestPush, 0.7 + 1e-6);
    for (int m = 1; m < SphereMeshSet::count; ++m)
        for (int i = 0; i < set.mesh(m).vertexCount; ++i)
            ASSERT_FALSE(std::isnan(set.mesh(m).normals[size_t(i)].x)) << m << " " << i;
    // 4160 is 65 * 64, the entry count of a 64 by 64 sphere.
    EXPECT_EQ(set.mesh(2).vertexCount, 4160);
}

} // namespace
