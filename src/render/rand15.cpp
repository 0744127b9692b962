/*
 * Every draw advances one shared state.
 */
#include "render/rand15.h"

namespace {
uint32_t state = 1;
}

int rand15() {
    state = state * 214013u + 2531011u;
    // The dropped low bits repeat soonest.
    return int((state >> 16) & 0x7FFF);
}

void seedRand15(uint32_t seed) { state = seed; }

uint32_t rand15State() { return state; }
