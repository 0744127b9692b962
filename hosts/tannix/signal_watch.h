// signal_watch.h — tells when nothing has been heard for a while, so that the player can say why the picture
// stands still instead of leaving the person to guess.
#pragma once

#include <cmath>
#include <span>

class SignalWatch {
  public:
    // −60 dBFS: anything quieter barely moves the level meter, so it counts as nothing arriving.
    static constexpr float threshold = 0.001f;
    static constexpr double patience = 3.0; // seconds

    // Times are seconds on any one clock.
    explicit SignalWatch(double now = 0.0) : lastSound(now) {}

    void hear(std::span<const float> samples, double now) {
        for (float sample : samples)
            if (std::fabs(sample) > threshold) {
                lastSound = now;
                return;
            }
    }
    bool quiet(double now) const { return now - lastSound >= patience; }

  private:
    double lastSound;
};
