// Music files as the programs read them: files written here by libsndfile itself, and files that are not
// music at all.
#include "audio_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AudioFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tannix-audio-file-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A 220 Hz sine on the left and 330 Hz on the right at half scale.
    static std::vector<float> tones(int rate, size_t frames) {
        std::vector<float> samples(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            samples[2 * i] = float(0.5 * std::sin(2 * M_PI * 220.0 * double(i) / rate));
            samples[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 330.0 * double(i) / rate));
        }
        return samples;
    }

    static void write(const fs::path &path, int format, int rate, const std::vector<float> &samples) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 2;
        info.format = format;
        SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        sf_writef_float(file, samples.data(), sf_count_t(samples.size() / 2));
        sf_close(file);
    }

    static void text(const fs::path &path, const std::string &content) { std::ofstream(path) << content; }

    fs::path folder;
};

TEST_F(AudioFile, DecodesWavAndFlacToTheSamplesWritten) {
    struct Case {
        const char *name;
        int format;
        int rate;
    } cases[] = {
        {"tones.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000},
        {"tones.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100},
        {"tones-float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050},
    };
    for (const Case &c : cases) {
        const std::vector<float> written = tones(c.rate, size_t(c.rate) / 4);
        write(folder / c.name, c.format, c.rate, written);
        AudioClip clip;
        const AudioFileResult result = readAudioFile((folder / c.name).string(), clip);
        ASSERT_EQ(result.error, AudioFileError::none) << c.name << ": " << result.message;
        EXPECT_EQ(clip.sampleRate, c.rate) << c.name;
        EXPECT_EQ(clip.channels, 2) << c.name;
        ASSERT_EQ(clip.samples.size(), written.size()) << c.name;
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_NEAR(clip.samples[i], written[i], 1.0 / 32768) << c.name << " sample " << i;
    }
}

TEST_F(AudioFile, NamesWhatIsWrongWithFilesThatAreNotMusic) {
    text(folder / "notes.wav", "these are notes, not music\n");
    text(folder / "song.mid", std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xe0", 14));
    text(folder / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    text(folder / "empty.flac", "");
    write(folder / "silent.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {});
    fs::create_directories(folder / "album.wav");
    struct Case {
        const char *name;
        AudioFileError error;
    } cases[] = {
        {"missing.wav", AudioFileError::notFound}, {"notes.wav", AudioFileError::unsupported},
        {"song.mid", AudioFileError::unsupported}, {"picture.png", AudioFileError::unsupported},
        {"empty.flac", AudioFileError::empty},     {"silent.wav", AudioFileError::empty},
        {"album.wav", AudioFileError::notAFile},
    };
    for (const Case &c : cases) {
        AudioClip clip;
        const std::string path = (folder / c.name).string();
        const AudioFileResult result = readAudioFile(path, clip);
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.message;
        EXPECT_EQ(result.message.rfind(path + ": ", 0), 0u) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
        EXPECT_TRUE(clip.samples.empty()) << c.name;
    }
}

// Root reads every file, and CI runs as root: there the reading is done by a child that has given up root
// for the unprivileged "nobody", so that the refusal is tested wherever the suite runs.
TEST_F(AudioFile, RefusesAFileItMayNotRead) {
    write(folder / "locked.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, tones(44100, 100));
    fs::permissions(folder / "locked.wav", fs::perms::none);
    const std::string path = (folder / "locked.wav").string();
    auto readLocked = [&path] {
        AudioClip clip;
        return readAudioFile(path, clip).error;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(readLocked(), AudioFileError::unreadable);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(100);
        ::_exit(int(readLocked()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not give up root";
    EXPECT_EQ(AudioFileError(WEXITSTATUS(status)), AudioFileError::unreadable);
}

TEST_F(AudioFile, WritesAPieceOfAClipAsWav) {
    AudioClip clip;
    clip.sampleRate = 8000;
    clip.channels = 2;
    clip.samples = tones(8000, 1000);
    std::string message;
    ASSERT_TRUE(writeWavFile((folder / "piece.wav").string(), clip, 200, 300, message)) << message;
    ASSERT_TRUE(writeWavFile((folder / "tail.wav").string(), clip, 900, 300, message)) << message;
    AudioClip piece, tail;
    ASSERT_EQ(readAudioFile((folder / "piece.wav").string(), piece).error, AudioFileError::none);
    ASSERT_EQ(readAudioFile((folder / "tail.wav").string(), tail).error, AudioFileError::none);
    EXPECT_EQ(piece.sampleRate, 8000);
    EXPECT_EQ(piece.samples, std::vector<float>(clip.samples.begin() + 400, clip.samples.begin() + 1000));
    EXPECT_EQ(tail.frames(), 100u); // cut at the clip's end
    EXPECT_FALSE(writeWavFile((folder / "no-such-folder" / "x.wav").string(), clip, 0, 10, message));
}

} // namespace
