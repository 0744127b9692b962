// Noise.cpp — gradient noise on a hashed lattice with 16 fixed gradient directions (no trigonometry per
// corner: the pictures sample it millions of times), and a 3 × 3 neighbourhood search for cell noise.
#include "Noise.h"

#include "Random.h"

#include <cmath>

namespace {

// Samples gradient and cell noise on an integer lattice without stored state, so equal arguments
// give equal results. Lattice coordinates are wrapped into the period before they are hashed with
// the seed, which is what makes opposite edges match. The two layered sums call the gradient noise
// once per octave, while the cell search hashes its neighbours directly. Periods must be positive,
// since wrapping divides by them.
int wrap(int i, int period) {
    int m = i % period;
    return m < 0 ? m + period : m;
}

struct Direction {
    float x, y;
};

// Unit vectors at 16 evenly spaced angles, offset half a step so that none lies on an axis.
const Direction directions[16] = {
    {0.98079f, 0.19509f},   {0.83147f, 0.55557f},   {0.55557f, 0.83147f},   {0.19509f, 0.98079f},
    {-0.19509f, 0.98079f},  {-0.55557f, 0.83147f},  {-0.83147f, 0.55557f},  {-0.98079f, 0.19509f},
    {-0.98079f, -0.19509f}, {-0.83147f, -0.55557f}, {-0.55557f, -0.83147f}, {-0.19509f, -0.98079f},
    {0.19509f, -0.98079f},  {0.55557f, -0.83147f},  {0.83147f, -0.55557f},  {0.98079f, -0.19509f},
};

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases; fade(0.5)
// is 0.5.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float corner(int cx, int cy, Period period, uint32_t seed, float dx, float dy) {
    const Direction &g = directions[hash3(wrap(cx, period.x), wrap(cy, period.y), seed) & 15u];
    return g.x * dx + g.y * dy;
}

} // namespace

float gradientNoise(float x, float y, Period period, uint32_t seed) {
    float fx0 = std::floor(x), fy0 = std::floor(y);
    int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    float dx = x - fx0, dy = y - fy0;
    float n00 = corner(x0, y0, period, seed, dx, dy);
    float n10 = corner(x0 + 1, y0, period, seed, dx - 1.0f, dy);
    float n01 = corner(x0, y0 + 1, period, seed, dx, dy - 1.0f);
    float n11 = corner(x0 + 1, y0 + 1, period, seed, dx - 1.0f, dy - 1.0f);
    float u = fade(dx), v = fade(dy);
    float bottom = n00 + (n10 - n00) * u;
    float top = n01 + (n11 - n01) * u;
    // Midway between the four corners each offset is about 0.707 long, so the blend can't exceed
    // that there; 1.4 stretches it to nearly 1.
    return 1.4f * (bottom + (top - bottom) * v);
}

float fbm(float x, float y, int octaves, Period period, uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, scale = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * gradientNoise(x * scale, y * scale, period, seed + i);
        weight *= 0.5f;
        scale *= 2.0f;
        // The period doubles with the scale so that each layer still repeats with the picture:
        // with period 4, moving x by 4 moves the second octave by 8 of its own units.
        period = {period.x * 2, period.y * 2};
    }
    return sum;
}

float ridged(float x, float y, int octaves, Period period, uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, scale = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // Zero noise gives the crest, 1, and the squaring below narrows it: noise of 0.5 either
        // way gives 0.25.
        float n = 1.0f - std::fabs(gradientNoise(x * scale, y * scale, period, seed + i));
        sum += weight * n * n;
        weight *= 0.5f;
        scale *= 2.0f;
        period = {period.x * 2, period.y * 2};
    }
    return sum;
}

CellHit cellNoise(float x, float y, int period, uint32_t seed, float jitter) {
    float fx0 = std::floor(x), fy0 = std::floor(y);
    int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    CellHit hit{1e9f, 1e9f, 0, 0.0f, 0.0f};
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            int cx = x0 + i, cy = y0 + j;
            // Only the hash takes wrapped coordinates; the point is placed from the unwrapped
            // cell, so distances stay right across the seam.
            uint32_t h = hash3(wrap(cx, period), wrap(cy, period), seed);
            float px = static_cast<float>(cx) + 0.5f + jitter * (hashUnit(h) - 0.5f);
            float py = static_cast<float>(cy) + 0.5f + jitter * (hashUnit(hash32(h)) - 0.5f);
            float dx = x - px, dy = y - py;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < hit.nearest) {
                // The old nearest must move to second place before it is overwritten.
                hit.second = hit.nearest;
                hit = {d, hit.second, h, dx, dy};
            } else if (d < hit.second) {
                hit.second = d;
            }
        }
    }
    return hit;
}
