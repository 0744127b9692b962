// Metal.cpp — metal surfaces: heat-tinted brushed titanium (the temper colours of an oxide layer) and
// liquid chrome reflecting a sky and a dark ground, made to be wrapped on a sphere by sphere mapping.
#include "Noise.h"
#include "pictures/Pictures.h"

// A disc of titanium brushed in circles and tempered by heat from its middle outwards, so the oxide's
// colours run in rings (straw, bronze, purple, blue, teal). Circular grooves reflect the light in a bow-tie
// across the middle, as a spun metal lid does.
void paintTemperedMetal(Image &image) {
    static const Rgb temper[] = {{0.85f, 0.75f, 0.45f}, {0.85f, 0.55f, 0.15f}, {0.6f, 0.12f, 0.45f},
                                 {0.15f, 0.2f, 0.85f},  {0.1f, 0.6f, 0.85f},   {0.2f, 0.15f, 0.3f}};
    image.shade([](float u, float v) {
        float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
        float r = std::sqrt(x * x + y * y), angle = std::atan2(y, x) / kTau + 0.5f;
        float grooves = fbm(angle * 4.0f, r * 48.0f, 3, Period(4, 1024), 151u);
        float oxide = r + 0.08f * fbm(u * 3.0f, v * 3.0f, 4, 3, 153u);
        Rgb tint = ramp(temper, oxide * 0.95f);
        float bowtie = std::pow(std::fabs(std::cos(kTau * angle - 0.6f)), 14.0f);
        float light = 0.18f + 1.5f * bowtie * (0.6f + 0.4f * r) + 0.22f * grooves;
        return tint * light * smoothstep(1.02f, 0.95f, r);
    });
}

// Seen as a sphere map the middle of the picture faces the viewer and the rim faces away: a bright sky
// above a wavering horizon, dark ground below, everything bent by a liquid ripple.
void paintChrome(Image &image) {
    image.shade([](float u, float v) {
        float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
        float ripple = 0.18f * fbm(u * 3.0f, v * 3.0f, 4, 3, 161u);
        float horizon = y + ripple + 0.1f * std::sin(kTau * 1.5f * x);
        Rgb sky = mix(Rgb{0.35f, 0.75f, 1.0f}, Rgb{0.03f, 0.06f, 0.3f}, smoothstep(-0.05f, -0.9f, horizon));
        Rgb ground =
            mix(Rgb{0.25f, 0.12f, 0.05f}, Rgb{0.01f, 0.01f, 0.01f}, smoothstep(0.02f, 0.6f, horizon));
        Rgb colour = horizon < 0.0f ? sky : ground;
        colour += Rgb{1.2f, 1.1f, 0.95f} * glow(horizon, 0.025f);
        float bands = std::pow(0.5f + 0.5f * std::cos(kTau * 4.0f * (horizon + 0.3f * x * x)), 16.0f);
        colour += Rgb{0.6f, 0.8f, 1.0f} * (bands * 0.35f * smoothstep(0.1f, -0.6f, horizon));
        float rim = smoothstep(0.7f, 1.0f, std::sqrt(x * x + y * y));
        return colour * (1.0f - 0.8f * rim);
    });
}
