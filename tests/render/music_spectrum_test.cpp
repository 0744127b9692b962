// music_spectrum_test.cpp — the spectrum of a moment is the analysis of the very samples just before it,
// however the moments were reached: frame after frame, back, far ahead, at the music's ends. The reference
// is the analyser run on the whole file decoded into memory, as the programs once held it.
#include "audio/SpectrumAnalyser.h"
#include "audio_file.h"
#include "music_spectrum.h"
#include "plugin/vis.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(MusicSpectrum, AMomentsSpectrumIsTheSameHoweverItWasReached) {
    const fs::path folder =
        fs::temp_directory_path() / ("tannix-spectrum-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Eight seconds of a bass note whose pitch and loudness wander, and a noise on the right, as FLAC.
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 2;
    uint32_t noise = 12345;
    for (int i = 0; i < 8 * 44100; ++i) {
        const double t = i / 44100.0;
        noise = noise * 1664525u + 1013904223u;
        clip.samples.push_back(
            float(0.6 * std::sin(2 * M_PI * (60 + 20 * std::sin(t)) * t) * (0.5 + 0.5 * std::sin(3 * t))));
        clip.samples.push_back(float(int32_t(noise) / 4294967296.0));
    }
    std::string message;
    ASSERT_TRUE(writeWavFile((folder / "music.wav").string(), clip, 0, clip.frames(), message)) << message;
    const fs::path flac = folder / "music.flac";
    ASSERT_EQ(std::system(
                  ("ffmpeg -v error -y -i " + (folder / "music.wav").string() + " -c:a flac " + flac.string())
                      .c_str()),
              0);

    std::unique_ptr<AudioFile> whole, streamed;
    ASSERT_EQ(AudioFile::open(flac.string(), whole).error, AudioFileError::none);
    ASSERT_EQ(AudioFile::open(flac.string(), streamed).error, AudioFileError::none);
    std::vector<float> samples(size_t(whole->frames()) * 2);
    ASSERT_EQ(whole->read(samples.data(), size_t(whole->frames())), size_t(whole->frames()));

    SpectrumAnalyser reference;
    MusicSpectrum spectrum(*streamed);
    // Frame after frame at 30 a second from the start, back, far ahead, near and past the end, before 0.
    std::vector<double> moments;
    for (int frame = 0; frame < 45; ++frame)
        moments.push_back(frame / 30.0);
    for (double moment : {0.75, 6.5, 6.5 + 1 / 30.0, 2.0, 7.99, 8.0, 8.02, 9.0, 3.3, -0.5, 0.01})
        moments.push_back(moment);
    for (double moment : moments) {
        SCOPED_TRACE(moment);
        const int64_t end = std::llround(moment * 44100);
        std::vector<float> window(size_t(SpectrumAnalyser::fftSize) * 2, 0.0f);
        for (int64_t frame = end - SpectrumAnalyser::fftSize, i = 0; frame < end; ++frame, ++i)
            if (frame >= 0 && frame < whole->frames())
                std::memcpy(&window[size_t(i) * 2], &samples[size_t(frame) * 2], 2 * sizeof(float));
        winampVisModule expected{}, got{};
        reference.analyse(window.data(), size_t(SpectrumAnalyser::fftSize), 2, expected);
        spectrum.fill(got, moment);
        ASSERT_EQ(std::memcmp(expected.spectrumData, got.spectrumData, sizeof got.spectrumData), 0);
        ASSERT_EQ(std::memcmp(expected.waveformData, got.waveformData, sizeof got.waveformData), 0);
    }
    fs::remove_all(folder);
}

} // namespace
