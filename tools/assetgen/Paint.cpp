// Paint.cpp — the glow splat, the corner patch and the final tone curve shared by all pictures.
#include "Paint.h"

// Works on float pixels: one routine adds light that wraps round the edges, one blends a patch
// around the corners, and one maps a colour to displayable range. Sums may pass 1 until that last
// mapping, so it belongs after all painting.
void Image::addGlow(float u, float v, float radius, Rgb colour) {
    float cx = u * static_cast<float>(w), cy = v * static_cast<float>(h);
    float r = radius * static_cast<float>(h);
    int reach = static_cast<int>(std::ceil(r * 3.0f));
    int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            int x = x0 + dx, y = y0 + dy;
            float ex = static_cast<float>(x) + 0.5f - cx, ey = static_cast<float>(y) + 0.5f - cy;
            float weight = glow(std::sqrt(ex * ex + ey * ey), r);
            if (weight < 0.002f) {
                continue;
            }
            // The remainder of a negative number is negative or zero in C++, hence the second one:
            // with w = 100, x = -1 lands on 99.
            at(((x % w) + w) % w, ((y % h) + h) % h) += colour * weight;
        }
    }
}

void Image::paintCorners(Rgb colour, float core, float reach) {
    for (int y = 0; y < h; ++y) {
        float cy = static_cast<float>(y) + 0.5f;
        // Taking the nearer edge on each axis lets one distance serve all four corners.
        float dy = std::min(cy, static_cast<float>(h) - cy);
        for (int x = 0; x < w; ++x) {
            float cx = static_cast<float>(x) + 0.5f;
            float dx = std::min(cx, static_cast<float>(w) - cx);
            float weight = 1.0f - smoothstep(core, reach, std::sqrt(dx * dx + dy * dy));
            if (weight > 0.0f) {
                at(x, y) = mix(at(x, y), colour, weight);
            }
        }
    }
}

Rgb finish(Rgb c) {
    float peak = std::max({c.r, c.g, c.b});
    if (peak > 1.0f) {
        float spill = (peak - 1.0f) * 0.5f;
        c = c + Rgb{spill, spill, spill};
    }
    // Both branches meet at 0.8 with slope 1, so no kink shows; 1.0 becomes about 0.926 and
    // brighter values approach 1.
    auto roll = [](float x) {
        const float knee = 0.8f;
        return x < knee ? std::max(x, 0.0f) : 1.0f - (1.0f - knee) * std::exp(-(x - knee) / (1.0f - knee));
    };
    return {roll(c.r), roll(c.g), roll(c.b)};
}
