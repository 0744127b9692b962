// video_writer.cpp — x264's "veryfast" preset at CRF 18: close to what the frames hold, and quick enough that
// the encoder keeps pace with the renderer on two cores. The crop filter makes an odd height even, which
// yuv420p needs; for even sizes it does nothing.
#include "video_writer.h"

#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *x264Preset = "veryfast";
constexpr const char *x264Quality = "18"; // CRF

std::string statusText(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "stopped";
}

} // namespace

VideoWriter::~VideoWriter() {
    if (pipe >= 0)
        ::close(pipe);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool VideoWriter::start(const std::string &outputPath, int width, int height, int fps,
                        const std::string &audioWav) {
    frameBytes = size_t(width) * size_t(height) * 3;
    std::vector<std::string> args = {
        "ffmpeg",     "-hide_banner",      "-loglevel",
        "error",      "-nostats",          "-y",
        "-f",         "rawvideo",          "-pixel_format",
        "rgb24",      "-video_size",       std::to_string(width) + "x" + std::to_string(height),
        "-framerate", std::to_string(fps), "-i",
        "pipe:0"};
    if (!audioWav.empty())
        args.insert(args.end(), {"-f", "wav", "-i", audioWav});
    args.insert(args.end(), {"-map", "0:v:0"});
    if (!audioWav.empty())
        args.insert(args.end(), {"-map", "1:a:0", "-c:a", "aac", "-b:a", "192k"});
    args.insert(args.end(),
                {"-vf", "crop=trunc(iw/2)*2:trunc(ih/2)*2", "-c:v", "libx264", "-preset", x264Preset, "-crf",
                 x264Quality, "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4", outputPath});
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
    return true;
}

bool VideoWriter::write(const std::vector<uint8_t> &rgb) {
    if (rgb.size() != frameBytes)
        return stopped("a frame of the wrong size");
    size_t done = 0;
    while (done < rgb.size()) {
        const ssize_t n = ::write(pipe, rgb.data() + done, rgb.size() - done);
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
        failure = "ffmpeg failed (" + statusText(status) + ")";
        return false;
    }
    return true;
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
                failure = "ffmpeg failed (" + statusText(status) + ")";
        }
    }
    return false;
}
