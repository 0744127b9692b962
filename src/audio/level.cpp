// level.cpp — band meter and level tracker.
// The meter divides after each channel, so the first channel is divided by the band width twice: a quirk of
// the original arithmetic that the calibration of every scene rests on, kept on purpose.
#include "audio/level.h"

#include "plugin/vis.h"

#include <cmath>

int bandLevel(const winampVisModule *vis, int bandStart, int bandEnd) {
    const int n = bandEnd - bandStart;
    int sum = 0;
    for (int channel = 0; channel < 2; ++channel) {
        for (int bin = bandStart; bin < bandEnd; ++bin)
            sum += vis->spectrumData[channel][bin];
        sum /= n;
    }
    return sum > 127 ? 127 : sum;
}

float trackLevel(const winampVisModule *vis, float level, int bandStart, int bandEnd) {
    const float reading = float(bandLevel(vis, bandStart, bandEnd));
    const float step = std::fabs(level - reading) > 6.0f ? 5.0f : 1.0f;
    if (int(level) <= int(reading))
        level += step;
    if (int(level) > int(reading))
        level -= 1.0f;
    return level;
}
