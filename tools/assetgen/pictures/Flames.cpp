// Flames.cpp — fire: tongues of flame whose height and outline are driven by turbulent noise stretched
// upwards, coloured along a black-body ramp from deep red to white. Tiles across (the flames run on round a
// tube) but not up and down: they rise from the bottom edge into black.
#include "Noise.h"
#include "pictures/Pictures.h"

void paintFlames(Image &image) {
    static const Rgb fire[] = {{0.0f, 0.0f, 0.0f},  {0.3f, 0.01f, 0.02f}, {0.85f, 0.15f, 0.02f},
                               {1.0f, 0.5f, 0.05f}, {1.0f, 0.85f, 0.35f}, {1.2f, 1.15f, 0.9f}};
    image.shade([](float u, float v) {
        float height = 1.0f - v; // 0 at the bottom edge
        float turbulence = fbm(u * 4.0f, height * 4.0f, 5, 4, 41u);
        float sway = u + 0.06f * turbulence + 0.03f * std::sin(kTau * 3.0f * height);
        float tongues = std::pow(0.5f + 0.5f * std::cos(kTau * 6.0f * sway), 1.5f);
        float reach = 0.3f + 0.45f * tongues + 0.15f * fbm(u * 6.0f, 0.5f, 3, 6, 42u);
        float flicker = fbm(u * 8.0f, height * 5.0f - 2.0f * turbulence, 4, 8, 43u);
        float heat = 1.0f - height / reach + 0.4f * flicker - 0.08f;
        return ramp(fire, heat * (0.75f + 0.25f * tongues));
    });
}
