// captured_sound.cpp — a ring of interleaved frames, indexed by the count of frames received.
#include "captured_sound.h"

#include <algorithm>
#include <cstdio>

// Holds the latest captured frames in a fixed ring and words the messages about silence. The
// received count keeps growing; its remainder by ringFrames is the slot written next, and the same
// rule finds a frame again when reading.
CapturedSound::CapturedSound() : ring(size_t(ringFrames * channels)) {}

void CapturedSound::restart(double now) {
    std::fill(ring.begin(), ring.end(), 0.0f);
    received = 0;
    watch = SignalWatch(now);
}

void CapturedSound::hear(std::span<const float> samples, double now) {
    watch.hear(samples, now);
    for (size_t i = 0; i + channels <= samples.size(); i += channels) {
        std::copy_n(samples.data() + i, channels, ring.data() + (received % ringFrames) * channels);
        ++received;
    }
}

void CapturedSound::copyNewest(std::span<float> window) const {
    const int64_t frames = int64_t(window.size()) / channels;
    std::fill(window.begin(), window.end(), 0.0f);
    // With room for 4 frames and 3 received, reading starts at frame 0, which lands at position 0
    // - (3 - 4) = 1, leaving one silent frame in front. The window must not exceed ringFrames, as
    // older frames are overwritten.
    for (int64_t frame = std::max<int64_t>(0, received - frames); frame < received; ++frame)
        std::copy_n(ring.data() + (frame % ringFrames) * channels, channels,
                    window.data() + (frame - (received - frames)) * channels);
}

void QuietReport::update(bool quiet, const std::string &deviceLabel) {
    if (quiet && !reported)
        std::fprintf(stderr, "tannix: nothing heard from %s for %g seconds; is anything playing?\n",
                     deviceLabel.c_str(), SignalWatch::patience);
    if (!quiet && reported)
        std::fprintf(stderr, "tannix: sound from %s again\n", deviceLabel.c_str());
    reported = quiet;
}
