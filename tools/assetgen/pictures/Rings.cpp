// Rings.cpp — pictures laid out around a centre, the ones that look best wrapped on a sphere or spun as an
// overlay: rings of light, a mandala, a moiré of two ring sets, a sunburst, and waves from falling drops.
#include "Noise.h"
#include "Random.h"
#include "pictures/Pictures.h"

namespace {

struct Polar {
    float radius, angle; // radius 1 reaches the middle of each edge; angle in turns, 0 to 1
};

Polar polar(float u, float v) {
    float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
    float angle = std::atan2(y, x) / kTau;
    return {std::sqrt(x * x + y * y), angle < 0.0f ? angle + 1.0f : angle};
}

} // namespace

// Eleven rings, each its own hue and width, with a soft halo between them and a dark centre.
void paintHaloRings(Image &image) {
    image.shade([](float u, float v) {
        Polar p = polar(u, v);
        Rgb light{};
        for (int k = 0; k < 11; ++k) {
            float radius = 0.12f + 0.085f * k;
            float width = 0.006f + 0.004f * static_cast<float>((k * 7) % 5);
            float flicker = 0.8f + 0.2f * std::sin(kTau * (3.0f + k) * p.angle + k);
            light += hue(0.07f * k + 0.55f) * (glow(p.radius - radius, width) * flicker * 1.2f);
        }
        float halo = 0.12f * std::exp(-p.radius * 1.5f) * (1.0f - std::exp(-p.radius * p.radius * 20.0f));
        return light + Rgb{0.3f, 0.4f, 1.0f} * halo;
    });
}

// Twelvefold symmetry: petals in three tiers, ring bands between them, thin glowing outlines on everything.
void paintMandala(Image &image) {
    image.shade([](float u, float v) {
        Polar p = polar(u, v);
        float sector = std::fabs(fract(p.angle * 12.0f) - 0.5f) * 2.0f; // 0 on a petal's axis, 1 between
        Rgb colour{};
        const Rgb tiers[] = {{1.0f, 0.25f, 0.45f}, {1.0f, 0.65f, 0.1f}, {0.2f, 0.7f, 1.0f}};
        for (int tier = 0; tier < 3; ++tier) {
            float inner = 0.08f + 0.28f * tier, outer = inner + 0.3f;
            float along = (p.radius - inner) / (outer - inner); // 0 to 1 inside the tier
            if (along < 0.0f || along > 1.0f) {
                continue;
            }
            float half = 0.9f * std::sin(kPi * std::pow(along, 0.7f)); // petal half-width, in sectors
            float sweep = tier == 1 ? std::fabs(fract(p.angle * 12.0f + 0.5f) - 0.5f) * 2.0f : sector;
            float edge = half - sweep;
            float fill = smoothstep(0.0f, 0.02f, edge) * (0.25f + 0.35f * along);
            float outline = glow(edge, 0.03f);
            colour += tiers[tier] * (fill + 1.3f * outline);
        }
        for (int ring = 0; ring < 4; ++ring) {
            colour += hue(0.15f * ring + 0.8f) * glow(p.radius - (0.08f + 0.28f * ring), 0.008f);
        }
        float vignette = smoothstep(1.05f, 0.85f, p.radius);
        return colour * vignette + Rgb{1.0f, 0.95f, 0.8f} * glow(p.radius, 0.06f);
    });
}

// Two sets of rings from centres a little apart, magenta and cyan; where both are bright the fringes of
// their interference glow white.
void paintMoire(Image &image) {
    image.shade([](float u, float v) {
        float ax = u - 0.4f, ay = v - 0.44f, bx = u - 0.6f, by = v - 0.56f;
        float a = 0.5f + 0.5f * std::cos(kTau * 18.0f * std::sqrt(ax * ax + ay * ay));
        float b = 0.5f + 0.5f * std::cos(kTau * 18.0f * std::sqrt(bx * bx + by * by));
        float falloff = std::exp(-3.0f * ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)));
        Rgb colour = Rgb{1.0f, 0.15f, 0.75f} * (0.55f * std::pow(a, 6.0f)) +
                     Rgb{0.1f, 0.75f, 1.0f} * (0.55f * std::pow(b, 6.0f)) +
                     Rgb{1.0f, 1.0f, 1.0f} * (0.8f * std::pow(a * b, 4.0f));
        return colour * falloff;
    });
}

// Rays of changing hue from a white-hot core; the rays flicker in width along their length.
void paintSunburst(Image &image) {
    image.shade([](float u, float v) {
        Polar p = polar(u, v);
        float jitter = 0.6f * fbm(p.angle * 16.0f, p.radius * 2.0f, 3, 16, 81u);
        float rays = std::pow(0.5f + 0.5f * std::cos(kTau * 24.0f * p.angle + jitter * 4.0f), 10.0f);
        float fine = std::pow(0.5f + 0.5f * std::cos(kTau * 72.0f * p.angle + 2.0f * jitter), 20.0f);
        float reach = std::exp(-p.radius * 2.2f);
        Rgb colour = hue(p.angle * 3.0f + 0.15f * p.radius);
        Rgb core = Rgb{1.6f, 1.4f, 1.1f} * glow(p.radius, 0.12f);
        return colour * ((rays * 1.4f + fine * 0.6f) * reach) + core + colour * (0.05f * reach);
    });
}

// A height field of circular waves from a few drops (wrapped, so the pool tiles), lit by a low light: the
// wave fronts that face the light catch a cyan glint, the rest stays deep blue.
void paintRipples(Image &image) {
    struct Drop {
        float u, v, phase, strength;
    };
    Drop drops[6];
    Rng rng(21);
    for (Drop &d : drops) {
        d = {rng.uniform(), rng.uniform(), rng.range(0.0f, kTau), rng.range(0.6f, 1.0f)};
    }
    const float waveNumber = kTau * 11.0f, damping = 4.5f;
    image.shade([&](float u, float v) {
        float height = 0.0f, du = 0.0f, dv = 0.0f;
        for (const Drop &d : drops) {
            float x = wrapDelta(u - d.u), y = wrapDelta(v - d.v);
            float r = std::sqrt(x * x + y * y) + 1e-4f;
            float damp = d.strength * std::exp(-r * damping);
            float wave = std::sin(waveNumber * r - d.phase);
            float slope = damp * (waveNumber * std::cos(waveNumber * r - d.phase) - damping * wave);
            height += damp * wave;
            du += slope * x / r;
            dv += slope * y / r;
        }
        float nx = -0.008f * du, ny = -0.008f * dv; // surface normal (nx, ny, 1), unnormalised
        float facing = (0.55f * nx - 0.45f * ny + 0.7f) / std::sqrt(nx * nx + ny * ny + 1.0f);
        float glint = std::pow(clamp01(facing), 12.0f);
        Rgb water = mix(Rgb{0.0f, 0.02f, 0.08f}, Rgb{0.0f, 0.15f, 0.25f}, clamp01(0.5f + 0.35f * height));
        return water + Rgb{0.3f, 0.85f, 1.0f} * (glint * 2.2f) +
               Rgb{1.0f, 1.0f, 1.0f} * std::pow(glint, 4.0f);
    });
}
