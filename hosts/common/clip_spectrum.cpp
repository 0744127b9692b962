// clip_spectrum.cpp — inside the clip the analyser reads the clip's own samples; near its ends the window is
// copied into a buffer padded with silence.
#include "clip_spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ClipSpectrum::ClipSpectrum(const AudioClip &clip)
    : clip(clip), edge(size_t(SpectrumAnalyser::fftSize) * size_t(std::max(clip.channels, 1))) {}

void ClipSpectrum::fill(winampVisModule &vis, double seconds) {
    const int channels = std::max(clip.channels, 1);
    const int64_t window = SpectrumAnalyser::fftSize;
    const int64_t frames = int64_t(clip.frames());
    const int64_t end = std::llround(seconds * clip.sampleRate); // the first frame not yet heard
    if (end >= window && end <= frames) {
        analyser.analyse(clip.samples.data(), size_t(end), channels, vis);
        return;
    }
    std::fill(edge.begin(), edge.end(), 0.0f);
    const int64_t first = std::max<int64_t>(end - window, 0), last = std::min(end, frames);
    if (first < last)
        std::copy(clip.samples.begin() + first * channels, clip.samples.begin() + last * channels,
                  edge.begin() + (first - (end - window)) * channels);
    analyser.analyse(edge.data(), size_t(window), channels, vis);
}
