// PastelHues.h — twelve pastel colours around the hue circle, from red (0) through yellow, green, cyan and
// blue to magenta (11). Scenes tint their geometry with them, often by loudness band (LoudnessRange.h).
#pragma once

struct Rgb {
    float r, g, b;
};

inline constexpr Rgb PastelHues[12] = {
    {1.0f, 0.5f, 0.5f}, {1.0f, 0.75f, 0.5f}, {1.0f, 1.0f, 0.5f}, {0.75f, 1.0f, 0.5f},
    {0.5f, 1.0f, 0.5f}, {0.5f, 1.0f, 0.75f}, {0.5f, 1.0f, 1.0f}, {0.5f, 0.75f, 1.0f},
    {0.5f, 0.5f, 1.0f}, {0.75f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}, {1.0f, 0.5f, 0.75f},
};
