// video_writer.cpp — x264 at CRF 18: close to what the frames hold. The frames arrive bottom row first, and
// ffmpeg's vflip only steps through the rows backwards; the crop filter then makes an odd height even, which
// yuv420p needs (for even sizes it does nothing). The music is seeked to in ffmpeg's input, which decodes
// from before the start and drops what precedes it, as our decoder does, and padded with silence to the
// video's length, so that sound and picture start together and end together.
#include "video_writer.h"

#include "output_file.h"
#include "thread_split.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *x264Quality = "18"; // CRF
constexpr int musicDescriptor = 3;        // where ffmpeg finds the music file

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

} // namespace

VideoWriter::~VideoWriter() {
    if (log >= 0)
        ::close(log);
    if (pipe >= 0)
        ::close(pipe);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool VideoWriter::start(const std::string &outputPath, int width, int height, PixelLayout layout, int fps,
                        const std::string &preset, const AudioInput &audio) {
    frameBytes = size_t(width) * size_t(height) * 4;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y"};
    args.insert(args.end(), {"-f", "rawvideo", "-pixel_format", ffmpegPixelFormat(layout), "-video_size",
                             size, "-framerate", std::to_string(fps), "-i", "pipe:0"});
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
    args.insert(args.end(), {"-map", "0:v:0"});
    if (sound)
        args.insert(args.end(),
                    {"-map", "1:" + std::to_string(audio.stream), "-af",
                     "apad=whole_dur=" + secondsText(audio.seconds), "-c:a", "aac", "-b:a", "192k"});
    args.insert(args.end(), {"-vf", "vflip,crop=trunc(iw/2)*2:trunc(ih/2)*2", "-c:v", "libx264", "-preset",
                             preset, "-crf", x264Quality, "-pix_fmt", "yuv420p", "-movflags", "+faststart",
                             "-f", "mp4", outputPath});
    // Before the output's name, where ffmpeg takes it as the encoder's.
    args.insert(args.end() - 1, {"-threads", std::to_string(encoderThreads())});
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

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
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM})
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
            return stopped("ffmpeg stopped reading");
        }
    }
    return true;
}

bool VideoWriter::finish() {
    ::close(pipe);
    pipe = -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return stopped("lost ffmpeg");
        if (interruptSignal() != 0)
            ::kill(pid, SIGKILL);
    }
    pid = -1;
    if (interruptSignal() != 0)
        return stopped("interrupted");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = "ffmpeg failed (" + statusText(status) + ")" + ffmpegSaid();
        return false;
    }
    return true;
}

// ": " and the last line ffmpeg wrote, if it wrote any.
std::string VideoWriter::ffmpegSaid() const {
    if (log < 0)
        return "";
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = ::pread(log, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, size_t(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const size_t line = text.find_last_of('\n');
    text = line == std::string::npos ? text : text.substr(line + 1);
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
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            pid = -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failure = "ffmpeg failed (" + statusText(status) + ")" + ffmpegSaid();
        }
    }
    return false;
}
