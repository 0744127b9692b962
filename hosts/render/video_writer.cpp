// video_writer.cpp — the frames arrive bottom row first, and ffmpeg's vflip only steps through the rows
// backwards; for codecs that keep colour for two pixels the crop filter then makes an odd height even (for
// even sizes it does nothing). The music is seeked to in ffmpeg's input, which decodes
// from before the start and drops what precedes it, as our decoder does, and padded with silence to the
// video's length, so that sound and picture start together and end together.
#include "video_writer.h"

#include "display_size.h"
#include "output_file.h"
#include "plugin/pixel_reader.h"
#include "thread_split.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int musicDescriptor = 3;   // where ffmpeg finds the music file
constexpr int chapterDescriptor = 4; // and the chapters

std::string statusText(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "stopped";
}

// Seconds to the microsecond, as ffmpeg's options take them.
std::string secondsText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// The largest pipe buffer an unprivileged process may ask for.
int largestPipe() {
    int bytes = 1 << 20;
    if (std::FILE *limit = std::fopen("/proc/sys/fs/pipe-max-size", "r")) {
        if (std::fscanf(limit, "%d", &bytes) != 1 || bytes <= 0)
            bytes = 1 << 20;
        std::fclose(limit);
    }
    return bytes;
}

// A value in ffmpeg's metadata file: its special characters escaped with a backslash.
std::string metadataValue(const std::string &text) {
    std::string escaped;
    for (char c : text) {
        if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Waits for the encoder to end and reaps it, killing its process group first when `kill` is set. The
// signal handler stops watching the group before the process is reaped, while its number cannot yet be
// another's.
// Its wait status, or none when it cannot be had.
std::optional<int> reapEncoder(pid_t pid, bool kill) {
    if (kill)
        ::kill(-pid, SIGKILL);
    siginfo_t info{};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR)
        if (interruptSignal() != 0)
            ::kill(-pid, SIGKILL);
    forgetEncoder();
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    return reaped == pid ? std::optional<int>(status) : std::nullopt;
}

} // namespace

std::string chapterMetadata(const std::vector<Chapter> &chapters, FrameRate fps) {
    std::string text = ";FFMETADATA1\n";
    const std::string base =
        "TIMEBASE=" + std::to_string(fps.seconds) + "/" + std::to_string(fps.frames) + "\n";
    for (const Chapter &chapter : chapters)
        text += "[CHAPTER]\n" + base + "START=" + std::to_string(chapter.first) +
                "\nEND=" + std::to_string(chapter.end) + "\ntitle=" + metadataValue(chapter.title) + "\n";
    return text;
}

VideoWriter::~VideoWriter() {
    for (int descriptor : {log, chapterFile, pipe})
        if (descriptor >= 0)
            ::close(descriptor);
    if (pid > 0)
        reapEncoder(pid, true);
}

bool VideoWriter::start(const std::string &outputPath, int width, int height, const VideoFormat &format,
                        FrameRate fps, const AudioInput &audio, const std::vector<Chapter> &chapterList) {
    frameBytes = size_t(width) * size_t(height) * 4;
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y"};
    args.insert(args.end(), {"-f", "rawvideo", "-pixel_format", ffmpegPixelFormat(), "-video_size",
                             sizeText({width, height}), "-framerate", fps.text(), "-i", "pipe:0"});
    const bool sound = !audio.path.empty();
    if (sound) {
        args.insert(args.end(), {"-f", audio.container});
        if (audio.start > 0)
            args.insert(args.end(), {"-ss", secondsText(audio.start)});
        const std::string file =
            audio.descriptor >= 0 ? "/dev/fd/" + std::to_string(musicDescriptor) : audio.path;
        const double taken = audio.sounding >= 0 ? std::min(audio.sounding, audio.seconds) : audio.seconds;
        args.insert(args.end(), {"-t", secondsText(taken), "-i", "file:" + file});
    }
    if (!chapterList.empty()) {
        // Kept above the descriptors the encoder is given, so that handing it the music as 3 cannot
        // overwrite the chapters before they are handed on as 4.
        const int made = ::memfd_create("chapters", MFD_CLOEXEC);
        chapterFile = made >= 0 ? ::fcntl(made, F_DUPFD_CLOEXEC, 10) : -1;
        if (made >= 0)
            ::close(made);
        const std::string text = chapterMetadata(chapterList, fps);
        if (chapterFile < 0 || ::write(chapterFile, text.data(), text.size()) != ssize_t(text.size())) {
            failure = std::string("cannot hand the chapters to ffmpeg: ") + std::strerror(errno);
            return false;
        }
        args.insert(args.end(),
                    {"-f", "ffmetadata", "-i", "file:/dev/fd/" + std::to_string(chapterDescriptor),
                     "-map_chapters", sound ? "2" : "1"});
    }
    if (sound) {
        // The song's tags (title, artist, album and the rest), for players and media libraries. Ogg keeps
        // them on its stream; where a file has both, its own win.
        args.insert(args.end(), {"-map_metadata", "1"});
        if (audio.container == "ogg")
            args.insert(args.end(), {"-map_metadata:g", "1:s:" + std::to_string(audio.stream)});
    }
    args.insert(args.end(), {"-map", "0:v:0"});
    if (sound) {
        args.insert(args.end(), {"-map", "1:" + std::to_string(audio.stream), "-af",
                                 "apad=whole_dur=" + secondsText(audio.seconds)});
        const std::vector<std::string> codec = soundArguments(format);
        args.insert(args.end(), codec.begin(), codec.end());
    }
    args.insert(args.end(), {"-vf", videoFilter(format)});
    const std::vector<std::string> codec = videoArguments(format);
    args.insert(args.end(), codec.begin(), codec.end());
    if (format.container == Container::mp4 || format.container == Container::mov)
        args.insert(args.end(), {"-movflags", "+faststart"});
    // "file:", so that no name is taken for an option or for another of ffmpeg's protocols.
    args.insert(args.end(), {"-threads", std::to_string(encoderThreads())});
    args.insert(args.end(), {"-f", containerInfo(format.container).muxer, "file:" + outputPath});
    std::vector<char *> argv = spawnArguments(args);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    log = ::memfd_create("ffmpeg-log", MFD_CLOEXEC);
    if (log >= 0)
        posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    if (sound && audio.descriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, audio.descriptor, musicDescriptor);
    if (chapterFile >= 0)
        posix_spawn_file_actions_adddup2(&actions, chapterFile, chapterDescriptor);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (spawned != 0) {
        pid = -1;
        ::close(ends[1]);
        failure = std::string("cannot run ffmpeg (") + std::strerror(spawned) +
                  "); it makes the video: install it, or use --frames";
        return false;
    }
    watchEncoder(pid);
    pipe = ends[1];
    // A frame is megabytes; with the default 64 KiB pipe each one takes dozens of wake-ups of ffmpeg's
    // reader. The system's largest pipe needs a few. Failing to grow it costs only speed.
    ::fcntl(pipe, F_SETPIPE_SZ, largestPipe());
    return true;
}

bool VideoWriter::write(std::span<const uint8_t> pixels) {
    if (pixels.size() != frameBytes)
        return stopped("a frame of the wrong size");
    size_t done = 0;
    while (done < pixels.size()) {
        const ssize_t n = ::write(pipe, pixels.data() + done, pixels.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            if (interruptSignal() != 0)
                return stopped("interrupted");
        } else {
            // The signal handler kills the encoder: its closed pipe is the interruption, not a failure.
            return stopped(interruptSignal() != 0 ? "interrupted" : "ffmpeg stopped reading");
        }
    }
    return true;
}

bool VideoWriter::finish() {
    ::close(pipe);
    pipe = -1;
    const std::optional<int> status = reapEncoder(pid, false);
    pid = -1;
    if (interruptSignal() != 0)
        return stopped("interrupted");
    if (!status)
        return stopped("lost ffmpeg");
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        failure = "ffmpeg failed (" + statusText(*status) + ")" + ffmpegSaid();
        return false;
    }
    return true;
}

// ": " and the last line ffmpeg wrote, if it wrote any.
std::string VideoWriter::ffmpegSaid() const {
    const std::string text = log < 0 ? "" : lastLineOf(log);
    return text.empty() ? "" : ": " + text;
}

// Collects ffmpeg's end, if it has one, to say why the video stopped.
bool VideoWriter::stopped(const std::string &what) {
    failure = what;
    if (pipe >= 0) {
        ::close(pipe);
        pipe = -1;
    }
    if (pid > 0 && interruptSignal() == 0) {
        const std::optional<int> status = reapEncoder(pid, false);
        pid = -1;
        if (status && (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0))
            failure = "ffmpeg failed (" + statusText(*status) + ")" + ffmpegSaid();
    }
    return false;
}

std::string missingEncoder(Codec codec) {
    const char *encoder = codecInfo(codec).encoder;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::string("cannot ask ffmpeg for its encoders: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>("ffmpeg"), const_cast<char *>("-hide_banner"),
                    const_cast<char *>("-encoders"), nullptr};
    pid_t asked = -1;
    const int spawned = posix_spawnp(&asked, "ffmpeg", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string list;
    char buffer[4096];
    ssize_t n = 0;
    while (spawned == 0 && ((n = ::read(ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0)
            list.append(buffer, size_t(n));
    ::close(ends[0]);
    if (spawned != 0)
        return std::string("cannot run ffmpeg (") + std::strerror(spawned) +
               "); it makes the video: install it";
    while (::waitpid(asked, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Each encoder is a line of its own: " V..... libx265   libx265 H.265 / HEVC (codec hevc)".
    if (list.find(std::string(" ") + encoder + " ") != std::string::npos)
        return "";
    return std::string("--codec ") + codecInfo(codec).name + ": this ffmpeg has no " + encoder +
           " encoder, which makes " + codecInfo(codec).words + " here";
}
