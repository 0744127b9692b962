// music_spectrum.cpp — the held frames are the source's frames from the window's start to the newest moment
// asked for; each fill drops those before its window and reads on to its moment, or, where the window does
// not meet them, makes the source jump to the window's start.
#include "music_spectrum.h"

#include <algorithm>
#include <cmath>

MusicSpectrum::MusicSpectrum(MusicSource &source)
    : source(source), channels(std::max(source.channels(), 1)), rate(source.sampleRate()),
      window(size_t(SpectrumAnalyser::fftSize) * size_t(channels)) {
    heldStart = source.position();
}

void MusicSpectrum::fill(winampVisModule &vis, double seconds) {
    const size_t width = size_t(channels);
    const int64_t end = std::llround(seconds * rate); // the first frame not yet heard
    const int64_t first = end - SpectrumAnalyser::fftSize;
    const int64_t from = std::max<int64_t>(first, 0);
    const int64_t heldEnd = heldStart + int64_t(heldFrames);
    if (end > 0) {
        if (from < heldStart || from > heldEnd) {
            source.seek(from);
            heldStart = from;
            heldFrames = 0;
            exhausted = false;
        } else if (from > heldStart) {
            const size_t drop = size_t(from - heldStart);
            std::copy(held.begin() + std::ptrdiff_t(drop * width),
                      held.begin() + std::ptrdiff_t(heldFrames * width), held.begin());
            heldFrames -= drop;
            heldStart = from;
        }
        const int64_t wanted = end - (heldStart + int64_t(heldFrames));
        if (!exhausted && wanted > 0) {
            held.resize(std::max(held.size(), (heldFrames + size_t(wanted)) * width));
            const size_t got = source.read(held.data() + heldFrames * width, size_t(wanted));
            heldFrames += got;
            exhausted = got < size_t(wanted);
        }
    }
    std::fill(window.begin(), window.end(), 0.0f);
    const int64_t copyFrom = std::max(first, heldStart);
    const int64_t copyTo = std::min(end, heldStart + int64_t(heldFrames));
    if (end > 0 && copyFrom < copyTo)
        std::copy(held.begin() + std::ptrdiff_t(size_t(copyFrom - heldStart) * width),
                  held.begin() + std::ptrdiff_t(size_t(copyTo - heldStart) * width),
                  window.begin() + std::ptrdiff_t(size_t(copyFrom - first) * width));
    analyser.analyse(window.data(), size_t(SpectrumAnalyser::fftSize), channels, vis);
}
