// Eyes.cpp — eyeballs as small ray spheres. They carry no texture coordinates: their material is a plain
// colour, and a textured look comes only from the scene's generated coordinates.
#include "model/Eyes.h"

Mesh buildEye(Vec3 centre, float radius) {
    auto polar = [](int ring) { return 3.14159265f * static_cast<float>(ring) / 9.0f; };
    auto place = [&](Vec3 d) {
        float cornea = 1.0f + 0.12f * std::exp(-(1.0f - d.z) * (1.0f - d.z) / 0.02f); // bulge round the pole
        return centre + d * (radius * cornea);
    };
    return sphereMesh(12, 8, polar, place);
}
