// Marble.cpp — stone and liquid made by bending stripes with noise: black marble with bright veins, and
// ribbons of coloured ink folding into each other. Both tile seamlessly.
#include "Noise.h"
#include "pictures/Pictures.h"

// A stripe pattern warped by fractal noise; only the narrow crest of each stripe glows, gold or turquoise,
// with a web of finer cracks between.
void paintMarble(Image &image) {
    image.shade([](float u, float v) {
        float x = u * 3.0f, y = v * 3.0f;
        float warp = fbm(x, y, 6, 3, 31u);
        float stripe = std::sin(kTau * (u + 2.0f * v) + 6.0f * warp);
        float vein = std::pow(1.0f - std::fabs(stripe), 10.0f);
        float halo = std::pow(1.0f - std::fabs(stripe), 3.0f);
        float fine = std::pow(ridged(x * 2.0f + 2.0f * warp, y * 2.0f, 5, 6, 32u), 8.0f);
        float which = smoothstep(-0.2f, 0.2f, fbm(u * 2.0f + 3.0f, v * 2.0f, 3, 2, 33u));
        Rgb tint = mix(Rgb{1.0f, 0.7f, 0.2f}, Rgb{0.15f, 0.95f, 0.85f}, which);
        Rgb stone = mix(Rgb{0.01f, 0.02f, 0.04f}, Rgb{0.07f, 0.05f, 0.12f}, 0.5f + 0.5f * warp);
        return stone + tint * (1.5f * vein + 0.12f * halo + 0.7f * fine);
    });
}

// Nested domain warping folds smooth noise into ribbons; the hue follows the ribbon, the light its crest.
void paintLiquidSwirl(Image &image) {
    image.shade([](float u, float v) {
        float x = u * 2.0f, y = v * 2.0f;
        float ax = fbm(x, y, 3, 2, 91u), ay = fbm(x + 3.1f, y + 7.7f, 3, 2, 92u);
        float bx = fbm(x + 1.5f * ax, y + 1.5f * ay, 4, 2, 93u);
        float by = fbm(x + 1.5f * ax + 4.4f, y + 1.5f * ay + 1.9f, 4, 2, 94u);
        float t = fbm(x + 1.8f * bx, y + 1.8f * by, 4, 2, 95u);
        float ribbon = 0.5f + 0.5f * std::cos(kTau * 4.0f * t);
        Rgb ink = cosinePalette(1.2f * t + 0.4f * ax, {0.5f, 0.4f, 0.55f}, {0.5f, 0.5f, 0.45f},
                                {1.0f, 1.0f, 1.0f}, {0.85f, 0.1f, 0.5f});
        return ink * (1.3f * std::pow(ribbon, 4.0f)) +
               Rgb{1.0f, 1.0f, 1.0f} * (0.45f * std::pow(ribbon, 40.0f));
    });
}
