// Plasma.cpp — pictures made from smooth periodic fields turned into colour: the classic sine plasma and an
// oil film's interference colours. Both tile seamlessly (every term repeats over the unit square).
#include "Noise.h"
#include "pictures/Pictures.h"

// Three interfering sine waves give a smooth field; only narrow bands of it light up, so the picture is
// mostly dark and stays readable under additive blending.
void paintPlasmaBands(Image &image) {
    image.shade([](float u, float v) {
        float a = std::sin(kTau * 2.0f * u + 1.3f * std::sin(kTau * v));
        float b = std::sin(kTau * 3.0f * v + 1.7f * std::cos(kTau * (u + v)));
        float c = std::sin(kTau * (u - 2.0f * v) + 2.1f * std::sin(kTau * 2.0f * u));
        float s = (a + b + c) / 3.0f;
        float band = std::pow(0.5f + 0.5f * std::cos(kTau * 3.5f * s), 6.0f);
        float core = std::pow(band, 8.0f);
        Rgb colour = cosinePalette(s * 0.8f, {0.55f, 0.45f, 0.6f}, {0.45f, 0.5f, 0.4f}, {1.0f, 1.0f, 1.0f},
                                   {0.0f, 0.15f, 0.35f});
        return colour * (1.3f * band + 0.06f) + Rgb{1.0f, 1.0f, 1.0f} * (0.35f * core);
    });
}

// Film thickness from warped noise sets the interference hue; a second field decides where the film lies,
// so the rainbow swirls float on black water.
void paintOilFilm(Image &image) {
    image.shade([](float u, float v) {
        float x = u * 2.0f, y = v * 2.0f;
        float wx = fbm(x, y, 3, 2, 181u), wy = fbm(x + 5.2f, y + 1.3f, 3, 2, 182u);
        float thickness = fbm(x + 1.2f * wx, y + 1.2f * wy, 4, 2, 183u);
        float cover = fbm(x + 0.8f * wy + 2.0f, y + 0.8f * wx, 3, 2, 184u);
        Rgb film = cosinePalette(2.5f * thickness, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f},
                                 {0.0f, 0.33f, 0.67f});
        float sheen = smoothstep(-0.1f, 0.3f, cover);
        float fringes = 0.55f + 0.45f * std::cos(kTau * 6.0f * thickness);
        return film * (1.2f * sheen * fringes) + Rgb{0.01f, 0.015f, 0.03f};
    });
}
