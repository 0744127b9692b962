// Paint.h — what every picture painter works with: a float RGB image, colour arithmetic, palettes and the
// shaping curves (smoothstep, glows) the pictures are built from. Colours are display values, 0 to 1 and
// beyond: light adds up freely while painting and is only brought into range when the picture is written.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 6.28318530717959f;

struct Rgb {
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(float s, Rgb a) { return a * s; }
inline Rgb &operator+=(Rgb &a, Rgb b) { return a = a + b; }

inline float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline float smoothstep(float edge0, float edge1, float x) {
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
inline float fract(float x) { return x - std::floor(x); }

// A bell of light around distance 0: 1 at the centre, about 0.37 at `width`.
inline float glow(float distance, float width) { return std::exp(-(distance * distance) / (width * width)); }

// The shortest signed difference between two positions on a loop of length 1, for seamless pictures.
inline float wrapDelta(float d) { return d - std::floor(d + 0.5f); }

// Cosine palette: a + b cos(2π (c t + d)), channel by channel — smooth, vivid hue cycles from four colours.
inline Rgb cosinePalette(float t, Rgb a, Rgb b, Rgb c, Rgb d) {
    return {a.r + b.r * std::cos(kTau * (c.r * t + d.r)), a.g + b.g * std::cos(kTau * (c.g * t + d.g)),
            a.b + b.b * std::cos(kTau * (c.b * t + d.b))};
}

// A saturated hue circle, `turns` = 0 red, 1/3 green, 2/3 blue.
inline Rgb hue(float turns) {
    return cosinePalette(turns, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f},
                         {0.0f, 0.6667f, 0.3333f});
}

// A piecewise-linear ramp through evenly spaced colour stops, t from 0 to 1.
template <size_t N> Rgb ramp(const Rgb (&stops)[N], float t) {
    float x = clamp01(t) * static_cast<float>(N - 1);
    size_t i = std::min(static_cast<size_t>(x), N - 2);
    return mix(stops[i], stops[i + 1], x - static_cast<float>(i));
}

class Image {
  public:
    Image(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height) {}

    int width() const { return w; }
    int height() const { return h; }
    Rgb &at(int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; }
    const Rgb &at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }

    // Calls colour(u, v) for every pixel centre, u across and v down, both from 0 to 1, and stores the
    // result.
    template <class F> void shade(F colour) {
        for (int y = 0; y < h; ++y) {
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            for (int x = 0; x < w; ++x) {
                at(x, y) = colour((static_cast<float>(x) + 0.5f) / static_cast<float>(w), v);
            }
        }
    }

    // Adds a round glow of `colour` centred at (u, v) (0 to 1), `radius` in picture heights, wrapping round
    // the edges so that a seamless picture stays seamless.
    void addGlow(float u, float v, float radius, Rgb colour);

    // Mixes the pixels around the picture's corner point, where its four corners meet when it is tiled,
    // towards `colour`: wholly within `core` pixels of it, fading to nothing at `reach` pixels.
    void paintCorners(Rgb colour, float core, float reach);

  private:
    int w, h;
    std::vector<Rgb> pixels;
};

// Brings a painted colour into 0 to 1: light beyond full brightness first spills into the other channels
// (hot cores turn white, as over-exposed light does), then the top of the range is rolled off softly.
Rgb finish(Rgb c);
