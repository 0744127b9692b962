// Electric.cpp — discharges: branching lightning in violet cloud, and the wandering filaments of a plasma
// globe. Paths are built first (seeded midpoint displacement, noise-steered walks), then drawn as glows.
#include "Noise.h"
#include "Random.h"
#include "pictures/Pictures.h"

namespace {

struct Point {
    float u, v;
};

// Draws a path as a white-hot thread inside a coloured glow; positions in picture heights.
void drawDischarge(Image &image, const std::vector<Point> &path, Rgb colour, float brightness) {
    const float step = 0.6f / static_cast<float>(image.height());
    const float aspect = static_cast<float>(image.height()) / static_cast<float>(image.width());
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        float du = path[i + 1].u - path[i].u, dv = path[i + 1].v - path[i].v;
        int count = std::max(1, static_cast<int>(std::sqrt(du * du + dv * dv) / step));
        for (int k = 0; k < count; ++k) {
            float t = static_cast<float>(k) / static_cast<float>(count);
            float u = (path[i].u + du * t) * aspect, v = path[i].v + dv * t;
            image.addGlow(u, v, 0.0025f, Rgb{1.0f, 0.95f, 1.0f} * (0.5f * brightness));
            if (k % 3 == 0) {
                image.addGlow(u, v, 0.012f, colour * (0.18f * brightness));
            }
        }
    }
}

// Midpoint displacement: each halving moves the middle sideways by a share of the segment's length; now
// and then a branch leaves from a new middle point, heading on downwards.
void bolt(Rng &rng, Point a, Point b, int depth, std::vector<Point> &path,
          std::vector<std::vector<Point>> &branches) {
    if (depth == 0) {
        path.push_back(b);
        return;
    }
    float du = b.u - a.u, dv = b.v - a.v;
    float shift = rng.range(-0.22f, 0.22f);
    Point middle{(a.u + b.u) * 0.5f - dv * shift, (a.v + b.v) * 0.5f + du * shift};
    if (depth >= 3 && depth <= 6 && rng.uniform() < 0.35f) {
        float length = std::sqrt(du * du + dv * dv);
        Point end{middle.u + rng.range(-0.6f, 0.6f) * length, middle.v + rng.range(0.3f, 0.8f) * length};
        std::vector<Point> branch{middle};
        bolt(rng, middle, end, depth - 2, branch, branches);
        branches.push_back(std::move(branch));
    }
    bolt(rng, a, middle, depth - 1, path, branches);
    bolt(rng, middle, b, depth - 1, path, branches);
}

} // namespace

void paintLightning(Image &image) {
    image.shade([](float u, float v) {
        float cloud = smoothstep(-0.2f, 0.7f, fbm(u * 3.0f, v * 3.0f, 6, 3, 121u));
        return Rgb{0.08f, 0.02f, 0.16f} * (cloud * (1.2f - v)) + Rgb{0.01f, 0.0f, 0.02f};
    });
    Rng rng(12);
    const float starts[] = {0.3f, 0.72f};
    for (float start : starts) {
        std::vector<Point> path{{start, -0.02f}};
        std::vector<std::vector<Point>> branches;
        bolt(rng, path[0], {start + rng.range(-0.25f, 0.25f), 1.02f}, 8, path, branches);
        for (const auto &branch : branches) {
            drawDischarge(image, branch, Rgb{0.5f, 0.3f, 1.0f}, 0.45f);
        }
        drawDischarge(image, path, Rgb{0.55f, 0.35f, 1.0f}, 1.0f);
    }
}

// Filaments leave the electrode in the middle and wander out to the glass, steered by noise along their
// length; where one touches the glass it leaves a bright spot.
void paintPlasmaGlobe(Image &image) {
    const float aspect = static_cast<float>(image.width()) / static_cast<float>(image.height());
    const float cu = 0.5f * aspect, cv = 0.5f, glass = 0.44f;
    image.shade([&](float u, float v) {
        float x = u * aspect - cu, y = v - cv;
        float r = std::sqrt(x * x + y * y);
        float haze = 0.25f * std::exp(-r * 6.0f) * smoothstep(glass, glass - 0.05f, r);
        return Rgb{0.6f, 0.15f, 0.9f} * haze + Rgb{0.3f, 0.4f, 1.0f} * (0.35f * glow(r - glass, 0.006f));
    });
    Rng rng(23);
    for (int f = 0; f < 11; ++f) {
        float angle = kTau * (static_cast<float>(f) + rng.range(-0.3f, 0.3f)) / 11.0f;
        uint32_t seed = 230u + static_cast<uint32_t>(f);
        std::vector<Point> path;
        for (int i = 0; i <= 60; ++i) {
            float r = 0.04f + (glass - 0.04f) * static_cast<float>(i) / 60.0f;
            float a = angle + 0.5f * fbm(r * 6.0f, static_cast<float>(f), 4, 64, seed) * (r / glass);
            path.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
        }
        Rgb colour = mix(Rgb{1.0f, 0.3f, 0.8f}, Rgb{0.5f, 0.3f, 1.0f}, rng.uniform());
        drawDischarge(image, path, colour, 0.55f);
        image.addGlow(path.back().u / aspect, path.back().v, 0.012f, Rgb{1.0f, 0.6f, 1.0f} * 0.8f);
    }
    image.addGlow(0.5f, 0.5f, 0.05f, Rgb{1.3f, 0.9f, 1.3f});
}
