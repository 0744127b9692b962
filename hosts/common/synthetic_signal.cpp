// synthetic_signal.cpp — spectrum bytes fall off with the bin like a bass-heavy mix; the waveform bytes hold
// signed 8-bit samples in unsigned bytes, as a Winamp host stores them.
#include "synthetic_signal.h"

#include "plugin/vis.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double pi = 3.14159265358979323846;

// How loud the signal is at a moment, 0 to 1.
double loudness(SyntheticSignal signal, double seconds) {
    switch (signal) {
    case SyntheticSignal::silent:
        return 0.0;
    case SyntheticSignal::loud:
        return 1.0;
    case SyntheticSignal::beat: {
        const double sinceKick = std::fmod(seconds, 0.5);
        return 0.15 + 0.85 * std::exp(-sinceKick * 8.0);
    }
    }
    return 0.0;
}

uint8_t clampByte(double value) { return uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, value)))); }

} // namespace

std::optional<SyntheticSignal> parseSyntheticSignal(const std::string &name) {
    if (name == "silent")
        return SyntheticSignal::silent;
    if (name == "loud")
        return SyntheticSignal::loud;
    if (name == "beat")
        return SyntheticSignal::beat;
    return std::nullopt;
}

void fillSyntheticSignal(winampVisModule &vis, SyntheticSignal signal, double seconds) {
    const double amount = loudness(signal, seconds);
    for (int channel = 0; channel < 2; ++channel) {
        for (int bin = 0; bin < visSamples; ++bin) {
            // Strong below bin 40, fading towards the treble; a slow shimmer keeps neighbouring bins apart.
            const double shape = 1.0 / (1.0 + bin / 40.0);
            const double shimmer = 0.85 + 0.15 * std::sin(seconds * 3.0 + bin * 0.7 + channel);
            vis.spectrumData[channel][bin] = clampByte(255.0 * amount * shape * shimmer);
        }
        for (int i = 0; i < visSamples; ++i) {
            const double t = seconds + i / 44100.0;
            const double sample =
                amount * (0.7 * std::sin(2 * pi * 55.0 * t) + 0.25 * std::sin(2 * pi * 440.0 * t + channel));
            vis.waveformData[channel][i] =
                uint8_t(int8_t(std::lround(std::fmax(-1.0, std::fmin(1.0, sample)) * 127.0)));
        }
    }
}
