// Space.cpp — points of light: a star field with a faint galactic band, out-of-focus lights, and a spiral
// galaxy. Stars are splatted as glows that wrap round the edges, so the star field and the bokeh tile.
#include "Noise.h"
#include "Random.h"
#include "pictures/Pictures.h"

namespace {

// Star colours from hot blue-white to cool orange, weighted towards white as real skies are.
Rgb starColour(float t) {
    static const Rgb temperatures[] = {{0.6f, 0.75f, 1.0f},
                                       {0.9f, 0.95f, 1.0f},
                                       {1.0f, 0.95f, 0.85f},
                                       {1.0f, 0.8f, 0.55f},
                                       {1.0f, 0.55f, 0.35f}};
    return ramp(temperatures, t);
}

// Diffraction spikes: a thin cross of light through the brightest stars.
void addSpikes(Image &image, float u, float v, float length, Rgb colour) {
    const int steps = static_cast<int>(length * static_cast<float>(image.height()));
    for (int i = -steps; i <= steps; ++i) {
        float d = static_cast<float>(i) / static_cast<float>(image.height());
        float fade = std::pow(1.0f - std::fabs(d) / length, 3.0f);
        image.addGlow(u + d * static_cast<float>(image.height()) / static_cast<float>(image.width()), v,
                      0.0015f, colour * (0.25f * fade));
        image.addGlow(u, v + d, 0.0015f, colour * (0.25f * fade));
    }
}

} // namespace

void paintStarField(Image &image) {
    image.shade([](float u, float v) {
        float across = wrapDelta(v - 0.5f - 0.3f * std::sin(kTau * u)); // a band that winds once round
        float band = std::exp(-across * across / 0.03f);
        float clouds = smoothstep(-0.3f, 0.6f, fbm(u * 4.0f, v * 4.0f, 6, 4, 101u));
        float lanes = 1.0f - 0.7f * smoothstep(0.5f, 0.8f, ridged(u * 6.0f, v * 6.0f, 4, 6, 102u));
        Rgb milk = mix(Rgb{0.35f, 0.2f, 0.55f}, Rgb{0.2f, 0.35f, 0.6f}, smoothstep(-0.2f, 0.2f, across));
        return Rgb{0.005f, 0.005f, 0.02f} + milk * (1.3f * band * clouds * lanes);
    });
    Rng rng(8);
    for (int i = 0; i < 2600; ++i) {
        float u = rng.uniform(), v = rng.uniform();
        float power = std::pow(rng.uniform(), 9.0f);
        Rgb colour = starColour(rng.uniform()) * (0.12f + 2.5f * power);
        image.addGlow(u, v, 0.0011f + 0.0035f * power, colour);
        if (power > 0.85f) {
            addSpikes(image, u, v, 0.05f * power, colour);
        }
    }
}

// Discs of light with a slightly brighter rim and a soft edge: magenta, cyan, gold, violet and rose.
void paintBokeh(Image &image) {
    struct Light {
        float u, v, radius, brightness, hue;
    };
    std::vector<Light> lights;
    Rng rng(19);
    for (int i = 0; i < 38; ++i) {
        static const float hues[] = {0.83f, 0.5f, 0.12f, 0.72f, 0.95f};
        lights.push_back({rng.uniform(), rng.uniform(), rng.range(0.03f, 0.13f), rng.range(0.2f, 0.75f),
                          hues[rng.below(5)] + rng.range(-0.04f, 0.04f)});
    }
    image.shade([&](float u, float v) {
        Rgb colour{0.01f, 0.0f, 0.03f};
        for (const Light &l : lights) {
            float x = wrapDelta(u - l.u), y = wrapDelta(v - l.v);
            float d = std::sqrt(x * x + y * y) / l.radius;
            float disc = smoothstep(1.0f, 0.93f, d) * (0.7f + 0.3f * smoothstep(0.6f, 0.95f, d));
            colour += hue(l.hue) * (disc * l.brightness);
        }
        return colour;
    });
}

// Two logarithmic spiral arms with star-forming knots, a yellow-white bulge and dark dust on the arms'
// inner edges, over a faint field of stars.
void paintGalaxy(Image &image) {
    image.shade([](float u, float v) {
        float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
        float r = std::sqrt(x * x + y * y) + 1e-4f;
        float angle = std::atan2(y, x);
        float wind = std::log(r) / 0.3f; // pitch of the arms
        float clump = fbm(u * 8.0f, v * 8.0f, 5, 8, 221u);
        float arm = std::pow(0.5f + 0.5f * std::cos(2.0f * (angle - wind) + 1.5f * clump), 3.0f);
        float dust = std::pow(0.5f + 0.5f * std::cos(2.0f * (angle - wind) - 0.9f), 12.0f);
        float disc = std::exp(-r * 3.2f);
        float knots = smoothstep(0.35f, 0.7f, clump) * arm;
        Rgb colour =
            Rgb{0.4f, 0.55f, 1.0f} * (arm * disc * 1.6f) + Rgb{1.0f, 0.3f, 0.6f} * (knots * disc * 1.5f) +
            Rgb{1.0f, 0.85f, 0.55f} * (1.6f * std::exp(-r * r / 0.012f) + 0.35f * std::exp(-r * 6.0f));
        return colour * (1.0f - 0.8f * dust * smoothstep(0.05f, 0.2f, r));
    });
    Rng rng(22);
    for (int i = 0; i < 500; ++i) {
        float u = rng.uniform(), v = rng.uniform();
        float power = std::pow(rng.uniform(), 8.0f);
        Rgb colour = starColour(rng.uniform()) * (0.2f + 1.5f * power);
        image.addGlow(u, v, 0.001f + 0.002f * power, colour);
    }
}
