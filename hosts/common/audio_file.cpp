// audio_file.cpp — the file is checked and opened here (a regular file, readable), then handed to libsndfile
// as an open descriptor, so the file that was checked is the file that is decoded. Decoding goes in blocks
// until libsndfile has no more: some formats do not know their length in advance.
#include "audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double longestSeconds = 2 * 3600.0;

AudioFileResult failure(AudioFileError error, const std::string &path, const std::string &what) {
    return {error, path + ": " + what};
}

// libsndfile's reason, without the trailing full stop and newline some of its messages carry.
std::string reasonOf(SNDFILE *file) {
    std::string reason = sf_strerror(file);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return reason;
}

struct SndFileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};

} // namespace

AudioFileResult readAudioFile(const std::string &path, AudioClip &clip) {
    clip = AudioClip{};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return failure(AudioFileError::notFound, path, "no such file");
        return failure(AudioFileError::unreadable, path, std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode))
        return failure(AudioFileError::notAFile, path, "is a folder, not a music file");
    if (!S_ISREG(info.st_mode))
        return failure(AudioFileError::notAFile, path, "is not a regular file");
    if (info.st_size == 0)
        return failure(AudioFileError::empty, path, "is empty");

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(AudioFileError::unreadable, path, std::string("cannot read: ") + std::strerror(errno));

    SF_INFO format{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open_fd(fd, SFM_READ, &format, SF_TRUE));
    if (!file) {
        const int code = sf_error(nullptr);
        const std::string reason = reasonOf(nullptr);
        if (code == SF_ERR_SYSTEM)
            return failure(AudioFileError::unreadable, path, "cannot read: " + reason);
        if (code == SF_ERR_MALFORMED_FILE)
            return failure(AudioFileError::damaged, path, "damaged audio file (" + reason + ")");
        return failure(AudioFileError::unsupported, path,
                       "not a music file this program can read (" + reason +
                           "); WAV, FLAC, Ogg Vorbis and MP3 are");
    }
    if (format.channels < 1 || format.samplerate < 1)
        return failure(AudioFileError::damaged, path, "damaged audio file (no channels or no sample rate)");
    if (format.frames > 0 && double(format.frames) / format.samplerate > longestSeconds)
        return failure(AudioFileError::tooLong, path, "longer than two hours; cut it first");

    const size_t channels = size_t(format.channels);
    const size_t maxFrames = size_t(longestSeconds * format.samplerate);
    constexpr size_t block = 65536;
    try {
        if (format.frames > 0)
            clip.samples.reserve(size_t(format.frames) * channels);
        size_t frames = 0;
        for (;;) {
            clip.samples.resize((frames + block) * channels);
            const sf_count_t got = sf_readf_float(file.get(), clip.samples.data() + frames * channels, block);
            frames += size_t(std::max<sf_count_t>(got, 0));
            if (got <= 0 || frames > maxFrames)
                break;
        }
        clip.samples.resize(frames * channels);
        if (frames > maxFrames) {
            clip = AudioClip{};
            return failure(AudioFileError::tooLong, path, "longer than two hours; cut it first");
        }
    } catch (const std::bad_alloc &) {
        clip = AudioClip{};
        return failure(AudioFileError::tooLong, path, "too long to decode into memory");
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        const std::string reason = reasonOf(file.get());
        clip = AudioClip{};
        return failure(AudioFileError::damaged, path, "damaged audio file (" + reason + ")");
    }
    if (clip.samples.empty())
        return failure(AudioFileError::empty, path, "holds no audio");
    clip.samples.shrink_to_fit();
    clip.sampleRate = format.samplerate;
    clip.channels = format.channels;
    return {};
}

bool writeWavFile(const std::string &path, const AudioClip &clip, size_t firstFrame, size_t frameCount,
                  std::string &message) {
    const size_t first = std::min(firstFrame, clip.frames());
    const size_t count = std::min(frameCount, clip.frames() - first);
    SF_INFO format{};
    format.samplerate = clip.sampleRate;
    format.channels = clip.channels;
    format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_WRITE, &format));
    if (!file) {
        message = path + ": cannot write (" + reasonOf(nullptr) + ")";
        return false;
    }
    const sf_count_t written =
        sf_writef_float(file.get(), clip.samples.data() + first * size_t(clip.channels), sf_count_t(count));
    if (written != sf_count_t(count)) {
        message = path + ": cannot write (" + reasonOf(file.get()) + ")";
        return false;
    }
    if (sf_close(file.release()) != 0) {
        message = path + ": cannot write (" + reasonOf(nullptr) + ")";
        return false;
    }
    return true;
}
