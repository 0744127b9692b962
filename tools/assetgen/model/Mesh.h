// Mesh.h — the indexed triangle meshes the model is built from: positions, one texture coordinate per
// vertex, and triangles wound counter-clockwise when seen from outside.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 operator/(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) { return a * (1.0f / length(a)); }

struct TexCoord {
    float u = 0.0f, v = 0.0f;
};

struct Triangle {
    uint32_t a, b, c;
};

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<TexCoord> texCoords; // empty, or one per vertex
    std::vector<Triangle> faces;
};

// A closed mesh over the unit sphere, pole at +z: vertex 0 is the pole at +z, then `rings` rings of
// `segments` vertices each, running counter-clockwise seen from +z, then the pole at -z. `place` maps the
// direction of each vertex (a unit vector) to its position; the faces wind outwards for any `place` that
// keeps the surface star-shaped around the origin. `polar(i)` gives the angle from +z of ring i (1 … rings).
template <class Place, class Polar> Mesh sphereMesh(int segments, int rings, Polar polar, Place place) {
    Mesh mesh;
    mesh.vertices.push_back(place(Vec3{0.0f, 0.0f, 1.0f}));
    for (int i = 1; i <= rings; ++i) {
        float alpha = polar(i);
        for (int j = 0; j < segments; ++j) {
            float beta = 6.28318530717959f * static_cast<float>(j) / static_cast<float>(segments);
            Vec3 d{std::sin(alpha) * std::cos(beta), std::sin(alpha) * std::sin(beta), std::cos(alpha)};
            mesh.vertices.push_back(place(d));
        }
    }
    mesh.vertices.push_back(place(Vec3{0.0f, 0.0f, -1.0f}));
    auto ring = [segments](int i, int j) {
        return static_cast<uint32_t>(1 + (i - 1) * segments + j % segments);
    };
    const auto back = static_cast<uint32_t>(mesh.vertices.size() - 1);
    for (int j = 0; j < segments; ++j) {
        mesh.faces.push_back({0, ring(1, j), ring(1, j + 1)});
    }
    for (int i = 1; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            mesh.faces.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            mesh.faces.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    }
    for (int j = 0; j < segments; ++j) {
        mesh.faces.push_back({back, ring(rings, j + 1), ring(rings, j)});
    }
    return mesh;
}
