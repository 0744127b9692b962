// Music files as the programs read them: files the test writes itself or has the ffmpeg program make from
// its own tones, files cut short, and files that are not music at all.
#include "audio_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AudioFile_ : public ScratchFolderTest {
  protected:
    AudioFile_() : ScratchFolderTest("tannix-audio-file-test-") {}

    // A 220 Hz sine on the left and 330 Hz on the right at half scale.
    static AudioClip tones(int rate, size_t frames) {
        AudioClip clip;
        clip.sampleRate = rate;
        clip.channels = 2;
        clip.samples.resize(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            clip.samples[2 * i] = float(0.5 * std::sin(2 * M_PI * 220.0 * double(i) / rate));
            clip.samples[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 330.0 * double(i) / rate));
        }
        return clip;
    }

    fs::path write(const char *name, const AudioClip &clip) {
        std::string message;
        EXPECT_TRUE(writeWavFile((folder / name).string(), clip, 0, clip.frames(), message)) << message;
        return folder / name;
    }

    // The ffmpeg program turns a file of ours into another form; `codec` holds its output options.
    fs::path convert(const fs::path &from, const char *name, const std::string &codec) {
        const fs::path to = folder / name;
        const std::string command =
            "ffmpeg -v error -y -i '" + from.string() + "' " + codec + " '" + to.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return to;
    }

    static void text(const fs::path &path, const std::string &content) { std::ofstream(path) << content; }

    // Every frame the file gives, read straight through.
    static std::vector<float> readAll(MusicSource &source) {
        std::vector<float> all, block(4096 * size_t(source.channels()));
        while (const size_t got = source.read(block.data(), 4096))
            all.insert(all.end(), block.begin(),
                       block.begin() + std::ptrdiff_t(got * size_t(source.channels())));
        return all;
    }

    static std::unique_ptr<AudioFile> open(const fs::path &path) {
        std::unique_ptr<AudioFile> file;
        const AudioFileResult result = AudioFile::open(path.string(), file);
        EXPECT_EQ(result.error, AudioFileError::none) << result.message;
        return file;
    }
};

TEST_F(AudioFile_, DecodesWavAndFlacToTheSamplesWritten) {
    struct Case {
        const char *name;
        const char *codec; // "" for the float WAV as written
        int rate;
        double tolerance;
    } cases[] = {
        {"tones.wav", "-c:a pcm_s16le", 48000, 1.0 / 32768},
        {"tones.flac", "-c:a flac", 44100, 1.0 / 32768},
        {"tones-float.wav", "", 22050, 0.0},
    };
    for (const Case &c : cases) {
        const AudioClip written = tones(c.rate, size_t(c.rate) / 4);
        fs::path path = write(c.name, written);
        if (*c.codec)
            path = convert(write("source.wav", written), c.name, c.codec);
        const std::unique_ptr<AudioFile> file = open(path);
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(file->sampleRate(), c.rate) << c.name;
        EXPECT_EQ(file->channels(), 2) << c.name;
        EXPECT_EQ(file->frames(), c.rate / 4) << c.name;
        const std::vector<float> samples = readAll(*file);
        ASSERT_EQ(samples.size(), written.samples.size()) << c.name;
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], written.samples[i], c.tolerance) << c.name << " sample " << i;
        EXPECT_EQ(file->trouble(), "") << c.name;
    }
}

// Half a second of the tones made by the ffmpeg program into each form, read back: the rate, the channels in
// their order (each keeps its own tone: 110 and 165 rises of
// the wave in half a second) and the length.
TEST_F(AudioFile_, DecodesWhatPeopleOwn) {
    const fs::path source = write("source.wav", tones(44100, 22050));
    struct Case {
        const char *name;
        std::string options;
        int rate; // as decoded: Opus always decodes at 48 kHz
    } cases[] = {
        {"tones.m4a", "-c:a aac -b:a 160k", 44100},
        {"tones.opus", "-c:a libopus -b:a 128k", 48000},
        {"tones-alac.m4a", "-c:a alac", 44100},
        {"tones.mp3", "-c:a libmp3lame -b:a 192k", 44100},
        {"tones.ogg", "-c:a libvorbis", 44100},
        // The sound of a film: the picture's stream comes first, and is passed over.
        {"film.mp4", "-f lavfi -i color=c=blue:s=64x48:d=0.5 -map 1:v -map 0:a -c:v libx264 -c:a aac", 44100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = convert(source, c.name, c.options);
        const std::unique_ptr<AudioFile> file = open(path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->sampleRate(), c.rate);
        ASSERT_EQ(file->channels(), 2);
        const std::vector<float> samples = readAll(*file);
        EXPECT_NEAR(double(samples.size() / 2) / c.rate, 0.5, 0.03);
        EXPECT_NEAR(file->seconds(), 0.5, 0.06)
            << "the length claimed: with a frame of padding in some forms";
        for (size_t channel : {0u, 1u}) {
            // From below -0.1 to above 0.1: a lossy coder's ripple around zero is no rise.
            int rises = 0;
            bool low = false;
            for (size_t i = channel; i < samples.size(); i += 2) {
                rises += low && samples[i] > 0.1f;
                low = samples[i] < -0.1f || (low && samples[i] <= 0.1f);
            }
            EXPECT_NEAR(rises, channel == 0 ? 110 : 165, 2) << "channel " << channel;
        }
        EXPECT_EQ(file->trouble(), "");
    }
}

// After a jump the frames read are those a reading from the start gives there, to the sample: far ahead
// (a seek in the container), back, into the first second (read again from the start), and a little ahead
// (decoded forward). Twelve seconds of the tones, lossless and lossy. An MP3 without its header of lengths
// (made for streaming) claims a length guessed from its bit rate: it is counted when opened, to the frame.
TEST_F(AudioFile_, AJumpLandsOnTheFrameAsked) {
    const fs::path source = write("source.wav", tones(44100, 12 * 44100));
    struct Case {
        const char *name;
        std::string options;
        bool measured = false;
    } cases[] = {
        {"long.flac", "-c:a flac"},
        {"long.mp3", "-c:a libmp3lame -b:a 192k"},
        {"long.m4a", "-c:a aac -b:a 160k"},
        {"long.opus", "-c:a libopus"},
        {"long-stream.mp3", "-c:a libmp3lame -write_xing 0", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AudioFile> file = open(convert(source, c.name, c.options));
        ASSERT_NE(file, nullptr);
        const std::vector<float> straight = readAll(*file);
        if (c.measured) {
            EXPECT_EQ(file->frames(), int64_t(straight.size() / 2));
        }
        const int64_t rate = file->sampleRate();
        for (const int64_t target : {10 * rate + 17, 2 * rate + 5, rate / 3, rate / 3 + 3000, 11 * rate}) {
            SCOPED_TRACE(target);
            file->seek(target);
            EXPECT_EQ(file->position(), target);
            std::vector<float> after(2 * 2048);
            ASSERT_EQ(file->read(after.data(), 2048), 2048u);
            EXPECT_EQ(file->position(), target + 2048);
            const std::vector<float> expected(straight.begin() + target * 2,
                                              straight.begin() + (target + 2048) * 2);
            EXPECT_EQ(after, expected);
        }
    }
}

// A file cut in half decodes to its cut and says so, naming itself and the moment, with the whole length
// it claims; after that it gives nothing, jumped to or not. Four seconds of the tones, cut at half their
// bytes.
TEST_F(AudioFile_, AFileCutShortSaysWhereItEnds) {
    const fs::path source = write("source.wav", tones(44100, 4 * 44100));
    for (const auto &[name, options] :
         {std::pair{"cut.flac", "-c:a flac"}, std::pair{"cut.mp3", "-c:a libmp3lame"}}) {
        SCOPED_TRACE(name);
        const fs::path whole = convert(source, name, options);
        fs::resize_file(whole, fs::file_size(whole) / 2);
        const std::unique_ptr<AudioFile> file = open(whole);
        ASSERT_NE(file, nullptr);
        EXPECT_NEAR(file->seconds(), 4.0, 0.05) << "the length the file claims";
        const double decoded = double(readAll(*file).size() / 2) / 44100;
        EXPECT_GT(decoded, 1.5);
        EXPECT_LT(decoded, 2.5);
        const std::string trouble = file->trouble();
        const std::string said = whole.string() + ": decoding stopped at 0:0";
        EXPECT_EQ(trouble.substr(0, said.size()), said) << trouble;
        const double moment = std::atof(trouble.c_str() + said.size() - 1);
        EXPECT_NEAR(moment, decoded, 0.05) << trouble;
        EXPECT_NE(trouble.find(" of 0:04.0 (the file is cut short); the rest is silence"), std::string::npos)
            << trouble;
        EXPECT_EQ(trouble.find('\n'), std::string::npos);
        std::vector<float> block(2 * 100);
        file->seek(44100 * 3);
        EXPECT_EQ(file->read(block.data(), 100), 0u) << "beyond the cut";
        file->seek(44100);
        EXPECT_EQ(file->read(block.data(), 100), 100u) << "before the cut";
    }
}

TEST_F(AudioFile_, NamesWhatIsWrongWithFilesThatAreNotMusic) {
    text(folder / "notes.wav", "these are notes, not music\n");
    text(folder / "song.mid", std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xe0", 14));
    text(folder / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    text(folder / "empty.flac", "");
    write("silent.wav", tones(44100, 0));
    fs::create_directories(folder / "album.wav");
    ASSERT_EQ(::mkfifo((folder / "pipe.flac").c_str(), 0600), 0);
    struct Case {
        const char *name;
        AudioFileError error;
    } cases[] = {
        {"missing.wav", AudioFileError::notFound}, {"notes.wav", AudioFileError::unsupported},
        {"song.mid", AudioFileError::unsupported}, {"picture.png", AudioFileError::unsupported},
        {"empty.flac", AudioFileError::empty},     {"silent.wav", AudioFileError::empty},
        {"album.wav", AudioFileError::notAFile},   {"pipe.flac", AudioFileError::notAFile},
    };
    for (const Case &c : cases) {
        std::unique_ptr<AudioFile> file;
        const std::string path = (folder / c.name).string();
        const AudioFileResult result = AudioFile::open(path, file);
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.message;
        EXPECT_EQ(result.message.rfind(path + ": ", 0), 0u) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
        EXPECT_EQ(file, nullptr) << c.name;
    }
}

// Root reads every file, and CI runs as root: there the reading is done by a child that has given up root
// for the unprivileged "nobody", so that the refusal is tested wherever the suite runs.
TEST_F(AudioFile_, RefusesAFileItMayNotRead) {
    write("locked.wav", tones(44100, 100));
    fs::permissions(folder / "locked.wav", fs::perms::none);
    const std::string path = (folder / "locked.wav").string();
    auto readLocked = [&path] {
        std::unique_ptr<AudioFile> file;
        return AudioFile::open(path, file).error;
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

// 44 bytes of header, then the frames as 32-bit floats.
TEST_F(AudioFile_, WritesAPieceOfAClipAsWav) {
    const AudioClip clip = tones(8000, 1000);
    std::string message;
    ASSERT_TRUE(writeWavFile((folder / "piece.wav").string(), clip, 200, 300, message)) << message;
    ASSERT_TRUE(writeWavFile((folder / "tail.wav").string(), clip, 900, 300, message)) << message;
    EXPECT_EQ(fs::file_size(folder / "piece.wav"), 44u + 300 * 8);
    const std::unique_ptr<AudioFile> piece = open(folder / "piece.wav"), tail = open(folder / "tail.wav");
    ASSERT_TRUE(piece && tail);
    EXPECT_EQ(piece->sampleRate(), 8000);
    EXPECT_EQ(readAll(*piece), std::vector<float>(clip.samples.begin() + 400, clip.samples.begin() + 1000));
    EXPECT_EQ(tail->frames(), 100) << "cut at the clip's end";
    EXPECT_FALSE(writeWavFile((folder / "no-such-folder" / "x.wav").string(), clip, 0, 10, message));
}

} // namespace
