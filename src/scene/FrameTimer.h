// FrameTimer.h — turns the host's frame rate into a per-frame step in seconds, measured over ten frames with
// the millisecond tick count; and clockSeconds, the monotonic seconds some scenes measure themselves with.
#pragma once

#include <cstdint>

class FrameTimer {
  public:
    void tick();
    double step() const; // the measured step, or 0.016 when there is no usable measurement

    int frames() const { return frameCount; }
    double rate() const { return framesPerSecond; }

  private:
    int frameCount = 0;
    double framesPerSecond = 60.0;
    double stepSeconds = 0.0;
    // 0, not the current tick: the first measurement sees the whole uptime and so falls back to 0.016.
    uint32_t lastMeasureTick = 0;
};

double clockSeconds();
