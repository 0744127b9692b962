// stopwatch.h — seconds since construction or the last restart, on the platform's high-resolution counter.
#pragma once

#include "platform/platform.h"

#include <cstdint>

class Stopwatch {
  public:
    Stopwatch() {
        platform::counterFrequency(perSecond);
        restart();
    }
    void restart() { start = platform::counterValue(); }
    double seconds() const { return secondsSince(start); }
    // Seconds from an earlier counter value to now.
    double secondsSince(int64_t counter) const {
        return double(platform::counterValue() - counter) / double(perSecond);
    }

  private:
    int64_t perSecond = 1;
    int64_t start = 0;
};
