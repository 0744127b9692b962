// Head.cpp — the head as a smooth implicit surface: ellipsoids and capsules for skull, jaw, cheekbones,
// brow, nose, lips, chin, ears and neck, blended with a smooth minimum, with the eye sockets, the ear bowls
// and the mouth carved out. The mesh is a sphere of rays from a point inside the head, each vertex
// placed where its ray first leaves the surface, so the result is closed and wound outwards by construction.
// The ray sphere's pole points at the nose tip, which packs vertices into the face where the detail is.
// Not a general mesher: shapes a ray would leave and re-enter (an ear's back) are filled in, not modelled.
#include "model/Head.h"

#include <algorithm>

namespace {

// Distance estimate to an ellipsoid (exact on the surface, good enough near it for blending).
float ellipsoid(Vec3 p, Vec3 centre, Vec3 radii) {
    Vec3 q = p - centre;
    float k0 = length(q / radii);
    float k1 = length(q / (radii * radii));
    return k0 * (k0 - 1.0f) / k1;
}

float sphere(Vec3 p, Vec3 centre, float radius) { return length(p - centre) - radius; }

// A capsule whose radius changes linearly from `ra` at `a` to `rb` at `b`.
float cone(Vec3 p, Vec3 a, Vec3 b, float ra, float rb) {
    Vec3 ab = b - a;
    float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
    return length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

float blend(float a, float b, float k) { // smooth union
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}

float carve(float a, float b, float k) { return -blend(-a, b, k); } // smooth subtraction of b from a

// Bends a point so that a shape centred on the face follows the face's curve: its sides sweep back.
Vec3 curved(Vec3 p, float bend) { return {p.x, p.y, p.z + bend * p.x * p.x}; }

const Vec3 socketCentre{0.33f, 0.02f, 0.84f};
const float socketRadius = 0.18f;

// Negative inside the head. Built in a unit where the skull is about 1.6 wide; scaled down afterwards.
// The order matters: the sockets are carved from the skull and brow before the nose is added, so that
// the carving cannot eat into the bridge of the nose; the nose and lips reach back into the face so that
// no ray from inside the head leaves the face and then enters a feature again.
float headField(Vec3 p) {
    Vec3 m{std::fabs(p.x), p.y, p.z}; // everything is mirror-symmetric

    float taper = 1.0f + 0.45f * std::clamp(-(p.y + 0.1f), 0.0f, 1.0f); // the jaw narrows towards the chin
    float skull = ellipsoid(p, {0.0f, 0.2f, -0.08f}, {0.78f, 0.86f, 0.95f});
    float jaw = ellipsoid({p.x * taper, p.y, p.z}, {0.0f, -0.4f, 0.16f}, {0.64f, 0.67f, 0.72f});
    float d = blend(skull, jaw, 0.15f);
    d = blend(d, ellipsoid(p, {0.0f, -0.96f, 0.5f}, {0.24f, 0.19f, 0.2f}), 0.12f); // chin
    d = blend(d, ellipsoid(m, {0.42f, -0.18f, 0.56f}, {0.2f, 0.14f, 0.2f}), 0.1f); // cheekbones
    d = blend(d, ellipsoid(curved(p, 0.55f), {0.0f, 0.26f, 0.68f}, {0.56f, 0.1f, 0.16f}), 0.08f); // brow
    d = blend(d, ellipsoid(m, {0.72f, -0.03f, -0.1f}, {0.16f, 0.28f, 0.18f}), 0.05f);             // ears
    float neck = cone(p, {0.0f, -0.55f, -0.22f}, {0.0f, -1.8f, -0.18f}, 0.46f, 0.5f);
    d = blend(d, std::max(neck, -1.55f - p.y), 0.25f);                               // neck, cut flat
    d = carve(d, sphere(m, socketCentre, socketRadius), 0.08f);                      // eye sockets
    d = carve(d, ellipsoid(m, {0.9f, -0.04f, -0.06f}, {0.06f, 0.17f, 0.1f}), 0.03f); // ear bowls

    d = blend(d, cone(p, {0.0f, 0.2f, 0.62f}, {0.0f, -0.3f, 0.98f}, 0.08f, 0.1f), 0.08f); // nose bridge
    d = blend(d, sphere(p, {0.0f, -0.33f, 1.0f}, 0.1f), 0.06f);                           // nose tip
    d = blend(d, sphere(m, {0.1f, -0.39f, 0.88f}, 0.08f), 0.06f);                         // nostril wings
    d = blend(d, ellipsoid(curved(p, 0.9f), {0.0f, -0.58f, 0.86f}, {0.24f, 0.06f, 0.09f}),
              0.07f);                                                                             // upper lip
    d = blend(d, ellipsoid(curved(p, 0.9f), {0.0f, -0.71f, 0.83f}, {0.2f, 0.07f, 0.09f}), 0.07f); // lower lip
    d = carve(d, ellipsoid(curved(p, 0.9f), {0.0f, -0.645f, 0.95f}, {0.2f, 0.03f, 0.05f}), 0.04f); // mouth
    return d;
}

// Walks out along a ray from `origin` to the first point outside, then closes in on the surface by halving.
Vec3 firstExit(Vec3 origin, Vec3 direction) {
    float inside = 0.0f, outside = 0.02f;
    while (headField(origin + direction * outside) < 0.0f) {
        inside = outside;
        outside += 0.02f;
    }
    for (int i = 0; i < 24; ++i) {
        float middle = 0.5f * (inside + outside);
        (headField(origin + direction * middle) < 0.0f ? inside : outside) = middle;
    }
    return origin + direction * (0.5f * (inside + outside));
}

const float finalScale = 0.6f; // modelling unit to head unit: the head ends about 1.6 across at most

} // namespace

HeadModel buildHead() {
    const Vec3 origin{0.0f, -0.2f, 0.1f};
    const Vec3 forward = normalize(Vec3{0.0f, -0.33f, 1.1f} - origin); // at the nose tip
    const Vec3 side{1.0f, 0.0f, 0.0f};
    const Vec3 up = cross(forward, side); // (side, up, forward) is right-handed, as the ray sphere's axes
    // Rings close together over the face (within 75 degrees of the nose tip), sparse round the back.
    auto polar = [](int ring) {
        const float face = 1.3f, faceShare = 0.72f;
        float t = static_cast<float>(ring) / 45.0f;
        return t < faceShare ? face * t / faceShare
                             : face + (3.14159265f - face) * (t - faceShare) / (1.0f - faceShare);
    };
    auto place = [&](Vec3 d) { return firstExit(origin, side * d.x + up * d.y + forward * d.z); };
    HeadModel model{sphereMesh(80, 44, polar, place), {}, 0.0f};

    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const Vec3 &v : model.head.vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const Vec3 centre = (low + high) * 0.5f;
    for (Vec3 &v : model.head.vertices) {
        model.head.texCoords.push_back({(v.x - low.x) / (high.x - low.x), (v.y - low.y) / (high.y - low.y)});
        v = (v - centre) * finalScale;
    }
    // The eyeballs sit in the sockets, a little behind their centres, so that a third of each shows.
    for (int side = 0; side < 2; ++side) {
        Vec3 socket{side == 0 ? -socketCentre.x : socketCentre.x, socketCentre.y, socketCentre.z - 0.1f};
        model.eyeCentres[side] = (socket - centre) * finalScale;
    }
    model.eyeRadius = 0.14f * finalScale;
    return model;
}
