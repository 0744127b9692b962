// Fractal.cpp — the Julia set of z² + c for c near the main cardioid's edge: its boundary is a filigree of
// spirals. Escape speed (smoothed) sets the brightness, so the set's edge glows and the far field stays dark;
// the closest approach of the orbit to the origin sets the hue.
#include "pictures/Pictures.h"

namespace {

Rgb juliaSample(float zx, float zy) {
    const float cx = -0.8f, cy = 0.156f;
    const int limit = 400;
    float trap = 1e9f;
    int i = 0;
    for (; i < limit && zx * zx + zy * zy < 256.0f; ++i) {
        float x = zx * zx - zy * zy + cx;
        zy = 2.0f * zx * zy + cy;
        zx = x;
        trap = std::min(trap, std::fabs(zx) + 0.3f * std::fabs(zy));
    }
    if (i == limit) {
        return Rgb{0.03f, 0.0f, 0.06f};
    }
    float smooth = static_cast<float>(i) + 1.0f - std::log2(std::log2(zx * zx + zy * zy) * 0.5f);
    float depth = std::log(std::max(smooth, 1.0f)); // about 0 far out, 6 at the edge of the set
    float edge = smoothstep(0.8f, 4.5f, depth);
    Rgb colour = cosinePalette(0.35f * depth + 0.4f * trap, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                               {1.0f, 1.0f, 1.0f}, {0.0f, 0.1f, 0.2f});
    return colour * (edge * 1.1f);
}

} // namespace

// Four samples per pixel: the filigree is finer than a pixel and would otherwise sparkle into noise.
void paintJulia(Image &image) {
    const float scale = 2.9f / static_cast<float>(image.height());
    const float offsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            Rgb sum{};
            for (const auto &o : offsets) {
                float zx = (static_cast<float>(x) + o[0] - 0.5f * static_cast<float>(image.width())) * scale;
                float zy = (static_cast<float>(y) + o[1] - 0.5f * static_cast<float>(image.height())) * scale;
                sum += juliaSample(zx, zy);
            }
            image.at(x, y) = sum * 0.25f;
        }
    }
}
