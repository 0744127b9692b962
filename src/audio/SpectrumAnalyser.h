// SpectrumAnalyser.h — turns PCM into the module record's spectrum and waveform arrays, the way a Winamp host
// fills them before each Render, so that the plug-in sees on Linux what it sees in Winamp.
//
// What it does: per channel, 576 spectrum bytes (the magnitudes of a Hann-windowed FFT of the most recent
// 1152 sample frames, on a linear frequency axis from 0 up to half the sample rate, bin k at
// k × rate / 1152 Hz) and 576 waveform bytes (the most recent 576 samples as signed 8-bit values stored in
// the unsigned bytes). Float or int16, interleaved, any channel count and any sample rate: a mono signal
// fills both channels alike; channels beyond the first two are not shown, as in Winamp.
//
// What it deliberately does not do: no smoothing, no peak hold, no memory of earlier frames — the plug-in's
// level tracker does the smoothing. No resampling either, so the frequency of a bin follows the sample rate;
// at 44.1 and 48 kHz the meter's default band (bins 1 to 19) spans the kick drums and the bass.
//
// The calibration (how loud a bin must be to reach a byte value) is set in SpectrumAnalyser.cpp and
// explained at the top of that file.
//
// Only the Linux hosts use it (FFTW3); in Winamp the player fills the record itself. Construct analysers on
// one thread at a time (FFTW's planner is not thread-safe); each object may then analyse on its own thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct winampVisModule;

class SpectrumAnalyser {
  public:
    static constexpr int fftSize = 1152; // two samples per spectrum byte: 576 bins up to half the rate
    static constexpr int waveSize = 576; // waveform bytes per channel

    // Makes the FFT plan and its buffers; nothing is allocated afterwards.
    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser &) = delete;
    SpectrumAnalyser &operator=(const SpectrumAnalyser &) = delete;

    // samples: `frames` interleaved frames of `channels` channels (1 or more), the newest last. Only the
    // last fftSize frames are read; fewer count as silence before them. Floats are full scale at ±1.0.
    void analyse(const float *samples, size_t frames, int channels, winampVisModule &vis);
    void analyse(const int16_t *samples, size_t frames, int channels, winampVisModule &vis);

  private:
    template <typename Sample>
    void analyseAny(const Sample *samples, size_t frames, int channels, winampVisModule &vis);
    void transform(int channel, winampVisModule &vis);

    float *input; // fftSize windowed samples of one channel (FFTW's aligned memory)
    void *output; // fftSize / 2 + 1 complex values
    void *plan;   // fftwf_plan, kept opaque so that users do not need FFTW's header
    float window[fftSize];
    float history[2][fftSize]; // the newest fftSize frames of channels 0 and 1, oldest first
};
