// analyser_bench.cpp — what the spectrum analyser costs a host per frame: one call fills the record's
// spectrum and waveform from the newest samples of the demo track, at a moment in its loud middle.
//   AnalyseStereoFloat   two FFTs of 1152 samples (the renderer's case)
//   AnalyseMonoInt16     one FFT, the spectrum copied to the second channel
// Target: under 0.1 ms. Run: build/linux/bin/tannix_bench --benchmark_filter=Analyse
#include "audio/SpectrumAnalyser.h"
#include "demo_track.h"
#include "plugin/vis.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const AudioClip &track() {
    static const AudioClip clip = makeDemoTrack();
    return clip;
}

void AnalyseStereoFloat(benchmark::State &state) {
    const AudioClip &clip = track();
    const size_t end = size_t(demoTrackLoudMoment * clip.sampleRate);
    SpectrumAnalyser analyser;
    winampVisModule vis{};
    for (auto _ : state) {
        analyser.analyse(clip.samples.data(), end, clip.channels, vis);
        benchmark::DoNotOptimize(vis.spectrumData);
    }
}
BENCHMARK(AnalyseStereoFloat)->Unit(benchmark::kMicrosecond);

void AnalyseMonoInt16(benchmark::State &state) {
    const AudioClip &clip = track();
    std::vector<int16_t> mono(size_t(SpectrumAnalyser::fftSize));
    const size_t first = size_t(demoTrackLoudMoment * clip.sampleRate);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = int16_t(clip.samples[(first + i) * 2] * 32767.0f);
    SpectrumAnalyser analyser;
    winampVisModule vis{};
    for (auto _ : state) {
        analyser.analyse(mono.data(), mono.size(), 1, vis);
        benchmark::DoNotOptimize(vis.spectrumData);
    }
}
BENCHMARK(AnalyseMonoInt16)->Unit(benchmark::kMicrosecond);

} // namespace
