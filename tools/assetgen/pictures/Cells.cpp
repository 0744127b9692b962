// Cells.cpp — pictures built on cell noise: the bright network of pool-floor caustics, stained glass
// panes in lead, and glowing cracks between lava plates. The edge between two cells is where the nearest
// and second-nearest cell points are equally far; every picture here lights or darkens that edge.
#include "Noise.h"
#include "pictures/Pictures.h"

// Two warped cell networks at different scales, their edges drawn as thin bright lines over deep blue.
void paintCaustics(Image &image) {
    image.shade([](float u, float v) {
        float wx = fbm(u * 3.0f, v * 3.0f, 4, 3, 51u), wy = fbm(u * 3.0f + 7.0f, v * 3.0f + 3.0f, 4, 3, 52u);
        CellHit big = cellNoise(u * 5.0f + 0.8f * wx, v * 5.0f + 0.8f * wy, 5, 53u);
        CellHit small = cellNoise(u * 9.0f + 1.2f * wy, v * 9.0f + 1.2f * wx, 9, 54u);
        float lines = std::exp(-(big.second - big.nearest) / 0.05f) +
                      0.6f * std::exp(-(small.second - small.nearest) / 0.04f);
        float depth = 0.5f + 0.5f * fbm(u * 2.0f, v * 2.0f, 3, 2, 55u);
        Rgb floor = mix(Rgb{0.0f, 0.03f, 0.12f}, Rgb{0.0f, 0.10f, 0.22f}, depth);
        return floor + Rgb{0.25f, 0.85f, 1.0f} * (1.1f * lines) +
               Rgb{0.8f, 1.0f, 1.0f} * (0.6f * lines * lines * lines);
    });
}

// Each pane takes a jewel colour by its cell, brightest in its middle and mottled like cast glass.
void paintStainedGlass(Image &image) {
    static const Rgb jewels[] = {{0.85f, 0.05f, 0.12f}, {0.1f, 0.25f, 0.95f}, {0.05f, 0.75f, 0.3f},
                                 {1.0f, 0.6f, 0.05f},   {0.6f, 0.1f, 0.85f},  {0.05f, 0.7f, 0.85f}};
    image.shade([](float u, float v) {
        CellHit pane = cellNoise(u * 6.0f, v * 6.0f, 6, 61u, 0.9f);
        Rgb glass = jewels[pane.id % 6];
        float mottle = 0.75f + 0.25f * fbm(u * 24.0f, v * 24.0f, 3, 24, 62u);
        float centre = 0.12f + 1.4f * std::exp(-pane.nearest * pane.nearest / 0.1f);
        float lead = smoothstep(0.05f, 0.09f, pane.second - pane.nearest);
        return glass * (centre * mottle * lead);
    });
}

// Dark crusted plates; the cracks between them glow white-hot in the middle and red at their sides.
void paintLavaCracks(Image &image) {
    static const Rgb heat[] = {{0.02f, 0.01f, 0.01f},
                               {0.45f, 0.03f, 0.0f},
                               {1.0f, 0.35f, 0.02f},
                               {1.0f, 0.8f, 0.3f},
                               {1.3f, 1.25f, 1.0f}};
    image.shade([](float u, float v) {
        float x = u * 8.0f, y = v * 5.0f; // 8 × 5 cells over a 1.6 : 1 picture keeps the plates round
        float wobble = 0.25f * fbm(x, y, 4, 8, 71u);
        CellHit plate = cellNoise(x + wobble, y + wobble, 8, 72u);
        float crack = plate.second - plate.nearest;
        float glowing = std::exp(-crack / 0.07f) + 0.25f * std::exp(-crack / 0.3f);
        float crust = 0.04f + 0.03f * fbm(x * 4.0f, y * 4.0f, 4, 32, 73u);
        return Rgb{crust, crust * 0.8f, crust * 0.9f} + ramp(heat, glowing);
    });
}
