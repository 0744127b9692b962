// rand15.h — the one random source: a 32-bit linear congruential generator giving 15-bit results.
// Its state is reachable so that tests can start scenes from a known point.
#pragma once

#include <cstdint>

int rand15();                   // 0 to 32767
void seedRand15(uint32_t seed); // state := seed
uint32_t rand15State();
