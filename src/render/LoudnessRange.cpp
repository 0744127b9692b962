/*
 * Keeps a running range and sorts a loudness into ten bands of it, with loudnessBand widening
 * before it sorts.
 */
#include "render/LoudnessRange.h"

void LoudnessRange::take(float loudness) {
    if (quietest == 0.0f && loudest == 0.0f) {
        quietest = loudest = loudness;
        return;
    }
    if (loudness < quietest)
        quietest = loudness;
    if (loudness > loudest)
        loudest = loudness;
}

int LoudnessRange::band(float loudness) const {
    const double step = (double(loudest) - quietest) * double(0.1f);
    int c = 0;
    if (loudness >= 0.0f)
        c = 1;
    // The highest threshold passed wins: in a range of 0 to 10, 3.5 passes 1, 2 and 3 and gets
    // band 4.
    for (int k = 1; k <= 8; ++k)
        if (loudness > quietest + k * step)
            c = k + 1;
    if (loudness > quietest + 9 * step)
        c = 0;
    return c;
}

int loudnessBand(LoudnessRange &range, float loudness) {
    range.take(loudness);
    return range.band(loudness);
}
