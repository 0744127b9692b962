// captured_sound.h — what both ways of capturing share: the newest samples with the time sound last came,
// and the lines that tell the person when nothing is heard and when sound is back.
//
// CapturedSound is written on the thread that delivers samples and read by the frame; its owner guards it
// with that delivery's lock, since only the owner knows which lock that is. Nothing here locks or allocates
// after construction.
#pragma once

#include "signal_watch.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CapturedSound {
  public:
    static constexpr int channels = 2;
    static constexpr int64_t ringFrames = 8192;

    CapturedSound();

    // Forgets every sample: a new device starts from silence and gets its own few seconds of patience.
    void restart(double now);
    // Interleaved frames of `channels` samples; a partial frame at the end is dropped.
    void hear(std::span<const float> samples, double now);
    // The newest frames, as many as fit, into `window`, oldest first; silence before the first sample.
    void copyNewest(std::span<float> window) const;
    bool quiet(double now) const { return watch.quiet(now); }

  private:
    std::vector<float> ring;
    int64_t received = 0; // frames in all
    SignalWatch watch;
};

// The two lines on stderr, each said once per change. Lives on the frame's thread.
class QuietReport {
  public:
    void update(bool quiet, const std::string &deviceLabel);
    // A new device: nothing said about it yet.
    void reset() { reported = false; }
    bool quietReported() const { return reported; }

  private:
    bool reported = false; // said that nothing is heard, and not yet that sound is back
};
