// Clouds.cpp — glowing gases: a nebula (domain-warped fractal noise, several coloured layers and dust) and
// an aurora (curtains of light over a horizon). The nebula tiles; the aurora is a landscape and does not.
#include "Noise.h"
#include "Random.h"
#include "pictures/Pictures.h"

namespace {

void addStars(Image &image, uint64_t seed, int count, float brightness) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float u = rng.uniform(), v = rng.uniform();
        float power = std::pow(rng.uniform(), 6.0f);
        Rgb tint = mix(Rgb{0.7f, 0.8f, 1.0f}, Rgb{1.0f, 0.85f, 0.7f}, rng.uniform());
        image.addGlow(u, v, 0.0012f + 0.003f * power, tint * (brightness * (0.3f + 2.5f * power)));
    }
}

} // namespace

void paintNebula(Image &image) {
    image.shade([](float u, float v) {
        float x = u * 2.0f, y = v * 2.0f;
        float qx = fbm(x, y, 4, 2, 21u), qy = fbm(x + 5.2f, y + 1.3f, 4, 2, 22u);
        float gas = fbm(x + 1.8f * qx, y + 1.8f * qy, 6, 2, 25u);
        float density = smoothstep(-0.2f, 0.5f, gas);
        float hot = smoothstep(0.2f, 0.65f, gas + 0.25f * qy);
        float dust = smoothstep(0.6f, 0.9f, ridged(x * 2.0f + 1.5f * qy, y * 2.0f + 1.5f * qx, 5, 4, 26u));
        Rgb rose{1.0f, 0.12f, 0.45f}, teal{0.05f, 0.7f, 0.9f}, violet{0.25f, 0.05f, 0.5f};
        Rgb emission = mix(rose, teal, smoothstep(-0.25f, 0.25f, qx - 0.5f * qy));
        Rgb colour = violet * (0.5f * density) + emission * (1.3f * density * density) +
                     Rgb{1.0f, 0.85f, 0.75f} * (0.9f * hot * hot);
        return colour * (1.0f - 0.85f * dust * density);
    });
    addStars(image, 2, 700, 1.0f);
}

// Two curtains, each a wavy lower edge with vertical rays rising from it: green where the rays start, violet
// higher up, fading into a navy sky with a few stars; the ground is a black silhouette in front of it all.
namespace {

Rgb auroraLight(float x, float height) {
    Rgb light{};
    for (int curtain = 0; curtain < 2; ++curtain) {
        uint32_t seed = 110u + 10u * static_cast<uint32_t>(curtain);
        float edge = 0.32f + 0.14f * curtain + 0.35f * fbm(x * 0.7f, 0.5f * curtain, 4, 64, seed);
        float above = height - edge;
        if (above < -0.05f) {
            continue;
        }
        float sway = 4.0f * fbm(x * 1.5f, 1.0f, 3, 64, seed + 1);
        float rays = ridged(x * 18.0f + sway, 0.3f, 3, 64, seed + 2);
        float strength = 0.25f + 1.1f * smoothstep(-0.35f, 0.35f, fbm(x * 1.3f, 2.0f, 3, 64, seed + 3));
        float rise =
            std::exp(-std::max(above, 0.0f) * (2.2f + 2.0f * curtain)) * smoothstep(-0.04f, 0.01f, above);
        float rim = glow(above, 0.02f);
        Rgb tint = mix(Rgb{0.1f, 1.0f, 0.4f}, Rgb{0.85f, 0.15f, 0.9f}, smoothstep(0.03f, 0.25f, above));
        light += (tint * (rise * rays * rays * 1.3f) + Rgb{0.5f, 1.0f, 0.7f} * (0.5f * rim)) * strength;
    }
    return light;
}

} // namespace

void paintAurora(Image &image) {
    const int w = image.width(), h = image.height();
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    std::vector<float> horizon(w);
    for (int x = 0; x < w; ++x) {
        horizon[x] = 0.12f + 0.04f * fbm((static_cast<float>(x) + 0.5f) / h * 3.0f, 7.0f, 4, 64, 140u);
    }
    image.shade([&](float u, float v) {
        float height = 1.0f - v;
        Rgb sky = mix(Rgb{0.0f, 0.01f, 0.03f}, Rgb{0.02f, 0.03f, 0.10f}, height);
        return sky + auroraLight(u * aspect, height);
    });
    addStars(image, 11, 90, 0.5f);
    for (int y = 0; y < h; ++y) {
        float height = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            image.at(x, y) = image.at(x, y) * smoothstep(horizon[x] - 0.004f, horizon[x] + 0.004f, height);
        }
    }
}
