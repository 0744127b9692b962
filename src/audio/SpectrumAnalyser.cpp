// SpectrumAnalyser.cpp — a Hann-windowed real FFT of 1152 samples per channel; each of the first 576 bins
// becomes one spectrum byte.
//
// Calibration. A bin's amplitude a is the amplitude of a sine centred on that bin that would give it (the
// FFT magnitude × 2 / the window's sum), so a full-scale sine reads 1.0 at its peak. The byte is
//     min(255, round(800 × a^0.75))
// The exponent compresses the range a little (60 dB of amplitude become 45 dB of byte values), so that
// quiet music still moves the meter; the gain sets where it tops out. The plug-in's meter reads bins 1 to 19
// (38 to 730 Hz at 44.1 kHz) and comes out near the mean byte of the second channel there, so it reads:
//     silence                                         0
//     100 Hz sine at −30 dBFS                         8: a quiet bass tone barely lifts it
//     100 Hz sine at −6 dBFS                         46: one loud tone fills only a few bins of the band
//     white noise at −12 dBFS RMS                    about 30 to 50: broad, but thin in any one bin
//     kick drum peaking at −1 dBFS, two a second     about 55 on the beat, under 10 between beats
//     the demo track's loud parts (−10 dBFS RMS)     127 on the beats, 25 at the lowest; quiet parts about 20
// so 127 needs energy across the whole band at once, which only a full mix gives: loud music reaches it,
// single tones and noise do not. The analyser tests hold these readings. Anything below a = 0.00005
// (−86 dBFS) rounds to 0, so dither and the rounding noise of 16-bit audio read as silence.
//
// FFTW plans with FFTW_ESTIMATE: planning by measurement may pick a different algorithm on each run, and the
// float results (and so the frames) would then differ in their last bits. The plan and both buffers are made
// once; analyse allocates nothing.
#include "audio/SpectrumAnalyser.h"

#include "plugin/vis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fftw3.h>

namespace {

constexpr int bins = SpectrumAnalyser::fftSize / 2 + 1;
constexpr float byteGain = 800.0f;
constexpr float byteExponent = 0.75f;
constexpr double pi = 3.14159265358979323846;

float toFloat(float sample) { return sample; }
float toFloat(int16_t sample) { return float(sample) * (1.0f / 32768.0f); }

unsigned char spectrumByte(float amplitude) {
    const float value = byteGain * std::pow(amplitude, byteExponent);
    return value >= 254.5f ? 255 : (unsigned char)(std::lround(value));
}

// A sample as a signed 8-bit value, stored in an unsigned byte as the record holds it.
unsigned char waveformByte(float sample) {
    const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 128.0f);
    return (unsigned char)(int8_t(std::min(value, 127L)));
}

} // namespace

static_assert(SpectrumAnalyser::fftSize / 2 == visSamples && SpectrumAnalyser::waveSize == visSamples);

SpectrumAnalyser::SpectrumAnalyser()
    : input(fftwf_alloc_real(fftSize)), output(fftwf_alloc_complex(bins)),
      plan(fftwf_plan_dft_r2c_1d(fftSize, input, static_cast<fftwf_complex *>(output), FFTW_ESTIMATE)) {
    // Periodic Hann window, scaled so that a sine centred on a bin reads its own amplitude: the window's
    // sum is fftSize / 2 and the one-sided spectrum holds half of each sine's energy.
    for (int i = 0; i < fftSize; ++i)
        window[i] = float((1.0 - std::cos(2.0 * pi * i / fftSize)) * 0.5 * 4.0 / fftSize);
    std::memset(history, 0, sizeof history);
}

SpectrumAnalyser::~SpectrumAnalyser() {
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan));
    fftwf_free(output);
    fftwf_free(input);
}

void SpectrumAnalyser::analyse(const float *samples, size_t frames, int channels, winampVisModule &vis) {
    analyseAny(samples, frames, channels, vis);
}

void SpectrumAnalyser::analyse(const int16_t *samples, size_t frames, int channels, winampVisModule &vis) {
    analyseAny(samples, frames, channels, vis);
}

template <typename Sample>
void SpectrumAnalyser::analyseAny(const Sample *samples, size_t frames, int channels, winampVisModule &vis) {
    channels = std::max(channels, 1);
    const size_t used = std::min(frames, size_t(fftSize));
    const size_t silent = size_t(fftSize) - used;
    const Sample *first = samples + (frames - used) * size_t(channels);
    const int second = channels > 1 ? 1 : 0;
    for (size_t i = 0; i < silent; ++i)
        history[0][i] = history[1][i] = 0.0f;
    for (size_t i = 0; i < used; ++i) {
        history[0][silent + i] = toFloat(first[i * size_t(channels)]);
        history[1][silent + i] = toFloat(first[i * size_t(channels) + size_t(second)]);
    }

    transform(0, vis);
    if (second == 0)
        std::memcpy(vis.spectrumData[1], vis.spectrumData[0], visSamples);
    else
        transform(1, vis);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < waveSize; ++i)
            vis.waveformData[channel][i] = waveformByte(history[channel][fftSize - waveSize + i]);
}

void SpectrumAnalyser::transform(int channel, winampVisModule &vis) {
    for (int i = 0; i < fftSize; ++i)
        input[i] = history[channel][i] * window[i];
    fftwf_execute(static_cast<fftwf_plan>(plan));
    const fftwf_complex *spectrum = static_cast<const fftwf_complex *>(output);
    for (int bin = 0; bin < visSamples; ++bin)
        vis.spectrumData[channel][bin] = spectrumByte(std::hypot(spectrum[bin][0], spectrum[bin][1]));
}
