// Noise.h — periodic lattice noise for the pictures: gradient noise, its fractal sum and cell (Worley) noise.
// Every function repeats after `period` lattice units, so a picture sampled over one period tiles without a
// seam — the scenes repeat their textures and wrap them round spheres. No 3D noise: the pictures are flat.
#pragma once

#include <cstdint>

// How many lattice units the noise takes to repeat, across and down; one number for both when they agree.
struct Period {
    int x, y;
    Period(int both) : x(both), y(both) {}
    Period(int across, int down) : x(across), y(down) {}
};

// Gradient noise at (x, y), roughly in [-1, 1], repeating after `period`.
float gradientNoise(float x, float y, Period period, uint32_t seed);

// Fractal sum of `octaves` layers of gradient noise, each twice the frequency and half the weight of the
// last.
float fbm(float x, float y, int octaves, Period period, uint32_t seed);

// Same, with absolute values folded into ridges (1 on the crest, falling towards 0): veins, cracks,
// filaments.
float ridged(float x, float y, int octaves, Period period, uint32_t seed);

struct CellHit {
    float nearest; // distance to the nearest cell point
    float second;  // distance to the second nearest
    uint32_t id;   // the nearest cell's hash, the same wherever the cell repeats
    float dx, dy;  // offset from the nearest point to (x, y)
};

// Cell noise: one jittered point per lattice cell, repeating every `period` cells.
CellHit cellNoise(float x, float y, int period, uint32_t seed, float jitter = 0.85f);
