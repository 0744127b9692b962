// LoudnessRange.h — the quietest and loudest loudness an owner has seen since it was made, and the pastel
// colour band of a loudness within that range: the tint follows the music's dynamics relative to what has
// been heard rather than in absolute terms.
#pragma once

struct LoudnessRange {
    float quietest = 0.0f; // both 0: nothing seen yet
    float loudest = 0.0f;

    // Widens the range to take loudness in (both bounds become it while nothing has been seen).
    void take(float loudness);
    // The PastelHues index of loudness in the range as it stands: 1 for the lowest tenth (and anything down
    // to 0), one more for each further tenth up to 9, 0 for the top tenth and for negative values.
    int band(float loudness) const;
};

// Takes the loudness into the range, then returns its band.
int loudnessBand(LoudnessRange &range, float loudness);
