/*
 * Measures the frame rate over every tenth tick and derives the step from it; clockSeconds is a
 * separate clock that shares no state with the timer.
 */
#include "scene/FrameTimer.h"

#include "platform/platform.h"

void FrameTimer::tick() {
    const uint32_t now = platform::tickCount();
    ++frameCount;
    if (frameCount % 10 != 0)
        return;
    // Unsigned subtraction stays right across the tick counter's wrap.
    const uint32_t elapsed = now - lastMeasureTick;
    lastMeasureTick = now;
    // Ten frames in 200 ms give 100 / 2 = 50 per second, a step of 0.02. Zero elapsed gives
    // infinity and a zero step, which step() replaces with 0.016.
    framesPerSecond = double(100.0f) / (double(elapsed) * double(0.01f));
    if (framesPerSecond < 1.0) {
        framesPerSecond = 60.0;
        stepSeconds = 0.0;
    } else {
        stepSeconds = 1.0 / framesPerSecond;
    }
}

double FrameTimer::step() const { return stepSeconds > 0.0 ? stepSeconds : 0.016; }

double clockSeconds() {
    static bool initialised = false;
    static bool useCounter = false;
    static int64_t frequency = 1000;
    // The clock source is chosen once, so later readings share one time base.
    if (!initialised) {
        initialised = true;
        int64_t perSecond = 0;
        useCounter = platform::counterFrequency(perSecond);
        frequency = useCounter ? perSecond : 1000;
    }
    if (useCounter)
        return double(platform::counterValue()) / double(frequency);
    return double(platform::tickCount()) / 1000.0;
}
