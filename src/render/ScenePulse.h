// ScenePulse.h — the motion most scenes derive from the music: an angle that creeps forward and speeds up
// with the square of the loudness, an oscillator whose direction flips at a band that widens with the
// loudness, whole seconds since the scene started and a fade that rises for sixteen seconds and then falls.
// `direction`, `spin` and `swing` carry over between visits of a scene; restartPulse resets the clock only.
// Also resetSceneGL, the GL reset most scenes' start begins with, and its lighting half.
#pragma once

#include "render/Multitexture.h"

#include <cstdint>

struct ScenePulse {
    // A, B and C are the three steps most scenes share; D is the quad swarm's, variant C without its constant
    // term, so that silence holds the swarm still.
    enum class Variant { A, B, C, D };

    int direction = -1;    // sign of the oscillator's motion
    float spin = 0.0f;     // degrees, never wrapped
    float swing = 0.0f;    // oscillator value
    float loudness = 0.0f; // level × gain of the latest step
    uint32_t seconds = 0;  // whole seconds since restartPulse, as of the latest step
    uint32_t startTick = 0;
    float fade = 0.0f; // +0.1 a frame for sixteen seconds, −0.1 a frame after; not clamped
    // The scene clock, for the scenes that keep one. The last reading is kept in double precision: the clock
    // counts from the system's start, and in single precision a frame's few milliseconds vanish after a day.
    double clockLast = 0.0;
    float clockTotal = 0.0f;

    // From the scene's start.
    void restartPulse(bool withClock = false);
    // From the scene's update; k is the square-term factor of variants C and D.
    void stepPulse(float level, float gain, Variant variant, float k = 0.0f);
    void stepClock();
};

// Lighting and fog off, colour material reset, and the texture-coordinate arrays of both units on or off.
// The client-active unit is left at unit 1.
void resetSceneGL(const Multitexture &multitexture, bool arraysOn);
// The first half of that reset alone, for a scene that leaves the arrays as they are: fog and lighting off,
// colour material off and reset to ambient and diffuse.
void switchOffLighting();
