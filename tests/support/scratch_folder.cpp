// scratch_folder.cpp — the shared fixture and helpers of the tests that run programs on files.
#include "scratch_folder.h"

#include "audio_file.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

void ScratchFolderTest::SetUp() {
    folder = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
    // Process ids come round again, so a run that died before TearDown may have left a folder of
    // this name, and create_directories alone would keep its files.
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void ScratchFolderTest::TearDown() { fs::remove_all(folder); }

fs::path ScratchFolderTest::writeClip(const std::string &name, double seconds, int rate) {
    AudioClip clip;
    clip.sampleRate = rate;
    clip.channels = 2;
    // Rounded, so that a product just under a whole number loses no frame: 2 s at 44100 gives
    // 88200 frames, 176400 floats.
    clip.samples.resize(size_t(std::llround(seconds * rate)) * 2);
    for (size_t i = 0; i < clip.frames(); ++i) {
        const double t = double(i) / rate, since = std::fmod(t, 0.5);
        // The bracket is the phase in turns, so its slope is the pitch: 50 + 4 / 0.035, about 164
        // Hz, at the kick, sinking to 50 Hz.
        const double kick = 0.8 * std::exp(-since / 0.15) *
                            std::sin(2 * M_PI * (50.0 * since + 4.0 * (1 - std::exp(-since / 0.035))));
        clip.samples[2 * i] = clip.samples[2 * i + 1] = float(kick + 0.1 * std::sin(2 * M_PI * 80.0 * t));
    }
    const fs::path path = folder / name;
    std::string message;
    EXPECT_TRUE(writeWavFile(path.string(), clip, 0, clip.frames(), message)) << message;
    return path;
}

std::string slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// WEXITSTATUS means something only after a normal exit, so WIFEXITED has to be asked first.
int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
