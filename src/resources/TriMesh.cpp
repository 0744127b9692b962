// TriMesh.cpp — the sphere puts its poles on the z axis: vertex 0 is the north pole, then the rings of
// slices vertices, then the south pole; the entries after it stay zero and no triangle uses them.
// Triangles wind counter-clockwise seen from outside. Zero vectors (the unused vertices, degenerate faces)
// keep a zero normal rather than turning into NaN.
#include "resources/TriMesh.h"

#include "render/gl.h"

#include <cmath>

namespace {

// The pi values are float roundings widened to double, so the sine of a half turn misses zero
// slightly; buildSphere writes the poles outright instead.
constexpr double pi = double(3.1415927f);
constexpr double twoPi = double(6.2831855f);

Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 minus(const Vec3 &a, const Vec3 &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Squares are taken in double, where even the smallest float does not underflow to 0, so the zero
// test catches true zero vectors.
Vec3 unit(const Vec3 &v) {
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (length == 0.0)
        return v;
    return {float(v.x / length), float(v.y / length), float(v.z / length)};
}

} // namespace

// Unsigned arithmetic lets the products wrap without undefined behaviour. The mask leaves 31 bits,
// scaled to 0..2 and taken from 1: n = 0 gives m = 1376312589, so about -0.28.
float intNoise(int n) {
    uint32_t u = uint32_t(n);
    u = (u << 13) ^ u;
    const uint32_t m = (u * (u * u * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return float(1.0 - double(m) * double(9.313226e-10f));
}

void TriMesh::allocate(int vertices_, int indexCapacity) {
    vertexCount = vertices_;
    indexCount = indexCapacity;
    vertices.assign(size_t(vertexCount), Vec3{});
    normals.assign(size_t(vertexCount), Vec3{});
    indices.assign(size_t(indexCapacity), 0);
}

// Needs stacks of at least 2, and vertex numbers that fit the 16-bit indices. With 8 slices and 4
// stacks, 40 vertices are allocated and 26 used.
void TriMesh::buildSphere(float radius, int slices, int stacks) {
    allocate(slices * (stacks + 1), 6 * slices * stacks);
    normals[0] = {0.0f, 0.0f, 1.0f};
    vertices[0] = {0.0f, 0.0f, radius};
    for (int i = 1; i < stacks; ++i) {
        const double phi = i * pi / stacks;
        for (int j = 0; j < slices; ++j) {
            const double theta = j * twoPi / slices;
            const Vec3 normal = {float(std::cos(theta) * std::sin(phi)),
                                 float(std::sin(theta) * std::sin(phi)), float(std::cos(phi))};
            const size_t v = size_t(1 + (i - 1) * slices + j);
            normals[v] = normal;
            vertices[v] = {normal.x * radius, normal.y * radius, normal.z * radius};
        }
    }
    const int south = 1 + (stacks - 1) * slices;
    normals[size_t(south)] = {0.0f, 0.0f, -1.0f};
    vertices[size_t(south)] = {0.0f, 0.0f, -radius};

    // Here ring 0 is the first below the north pole, built above with i = 1. The modulo closes the
    // seam: with 8 slices, ring(0, 8) is vertex 1 again.
    auto ring = [slices](int i, int j) { return uint16_t(1 + i * slices + j % slices); };
    size_t n = 0;
    auto triangle = [&](uint16_t a, uint16_t b, uint16_t c) {
        indices[n++] = a;
        indices[n++] = b;
        indices[n++] = c;
    };
    for (int j = 0; j < slices; ++j)
        triangle(0, ring(0, j), ring(0, j + 1));
    // There are stacks - 1 rings and so stacks - 2 bands of quads between them, two triangles per
    // quad; with 2 stacks the caps meet and this loop does nothing.
    for (int i = 0; i <= stacks - 3; ++i) {
        for (int j = 0; j < slices; ++j) {
            triangle(ring(i, j), ring(i + 1, j), ring(i, j + 1));
            triangle(ring(i, j + 1), ring(i + 1, j), ring(i + 1, j + 1));
        }
    }
    // j + 1 comes before j, the reverse of the north cap, to keep the winding outward.
    for (int j = 0; j < slices; ++j)
        triangle(uint16_t(south), ring(stacks - 2, j + 1), ring(stacks - 2, j));
    // Cuts the count from capacity to what was written, 144 of 192 for 8 by 4, so that
    // computeNormals and draw skip the zero tail.
    indexCount = int(n);
}

// Moves vertices along the stored normals, which must be unit length for amount to bound the push.
// The normals are left as they were until computeNormals runs.
void TriMesh::displaceByNoise(float amount, int seed) {
    for (int i = 0; i < vertexCount; ++i) {
        const double push = double(amount) * intNoise(seed + i);
        Vec3 &p = vertices[size_t(i)];
        const Vec3 &n = normals[size_t(i)];
        p = {float(p.x + push * n.x), float(p.y + push * n.y), float(p.z + push * n.z)};
    }
}

// The copies make all three axes ripple from the old position; otherwise y would see the new x.
void TriMesh::sineDeform(Vec3 amplitude, Vec3 phase, int frequency) {
    for (Vec3 &p : vertices) {
        const double x = p.x, y = p.y, z = p.z;
        p.x = float(x + amplitude.x * std::sin(frequency * z * y * pi + phase.x));
        p.y = float(y + amplitude.y * std::sin(frequency * x * z * pi + phase.y));
        p.z = float(z + amplitude.z * std::sin(frequency * x * y * pi + phase.z));
    }
}

// Faces add unit normals, so large and small triangles weigh the same at a shared vertex.
void TriMesh::computeNormals() {
    normals.assign(size_t(vertexCount), Vec3{});
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const uint16_t a = indices[size_t(t)], b = indices[size_t(t + 1)], c = indices[size_t(t + 2)];
        const Vec3 face = unit(cross(minus(vertices[b], vertices[a]), minus(vertices[c], vertices[a])));
        for (uint16_t corner : {a, b, c}) {
            Vec3 &sum = normals[corner];
            sum = {sum.x + face.x, sum.y + face.y, sum.z + face.z};
        }
    }
    for (Vec3 &n : normals)
        n = unit(n);
}

// Colour and texture-coordinate arrays left on by other drawing would be read with this mesh's
// indices, hence the disabling.
void TriMesh::draw() const {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices.data());
}
