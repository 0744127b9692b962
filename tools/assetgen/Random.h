// Random.h — the generator's own seeded random numbers and lattice hashes, so that every picture and the
// model come out byte for byte the same on every build. Nothing here reads the clock or the C library's rand.
#pragma once

#include <cstdint>

// PCG32 (O'Neill): small, fast and well mixed; one instance per picture, seeded with a fixed number.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) { next(); }

    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ull + 1442695040888963407ull;
        auto shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        auto rotation = static_cast<uint32_t>(old >> 59);
        return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
    }
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    float range(float low, float high) { return low + (high - low) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

  private:
    uint64_t state;
};

// An integer hash with good avalanche (lowbias32), for lattice noise and cell points.
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

inline uint32_t hash3(int x, int y, uint32_t seed) {
    return hash32(static_cast<uint32_t>(x) * 0x9e3779b1u ^
                  hash32(static_cast<uint32_t>(y) + seed * 0x85ebca6bu));
}

inline float hashUnit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }
