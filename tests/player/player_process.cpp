// player_process.cpp — fork and exec, with the output in files that the test reads back; polling every few
// milliseconds where a test waits for a line or an end.
#include "player_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

extern char **environ;

namespace {

// Each run's own output files.
std::string outputPath(const char *kind) {
    static int runs = 0;
    return ownPath(kind) + "." + std::to_string(++runs);
}

// The child's half of a start: output to the files, dead with the test process, then the program.
[[noreturn]] void becomeProgram(std::vector<char *> &argv, std::vector<char *> &envp, int out, int err,
                                pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Starts a program with its output in the two files; the process id, or -1.
pid_t startProgram(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   const std::string &outPath, const std::string &errPath) {
    std::vector<std::string> argStrings = args, envStrings = env;
    std::vector<char *> argv = pointersTo(argStrings);
    std::vector<char *> envp = pointersTo(envStrings);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0) {
        ADD_FAILURE() << "cannot write " << outPath << " or " << errPath;
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        becomeProgram(argv, envp, out, err, parent);
    close(out);
    close(err);
    return pid;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

} // namespace

std::vector<char *> pointersTo(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string PrivateXServer::start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    std::vector<char *> argv = pointersTo(args);
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return std::string("fork: ") + std::strerror(errno);
    }
    // Xvfb writes its display number once it accepts clients; end of file means it gave up.
    std::string number;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (number.empty()) {
        stop();
        return "Xvfb did not start (is the xvfb package installed?)";
    }
    display = ":" + number;
    return "";
}

void PrivateXServer::stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
    display.clear();
}

std::string readFile(const std::string &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ownPath(const char *name) { return testing::TempDir() + name + "." + std::to_string(getpid()); }

// A socket path that nothing listens on.
std::vector<std::string> noSoundServer() {
    return {"PULSE_SERVER=unix:" + ownPath("tannix_no_sound_server")};
}

std::vector<std::string> playerEnvironment(const std::string &display,
                                           const std::vector<std::string> &sound) {
    // A settings folder of the test's own, with no settings in it: the person's own must not reach the tests.
    std::vector<std::string> defaults = {"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
                                         "XDG_CONFIG_HOME=" + ownPath("tannix_no_settings")};
    if (!display.empty()) {
        defaults.push_back("DISPLAY=" + display);
        defaults.push_back("SDL_VIDEODRIVER=x11");
    }
    std::vector<std::string> replaced = {
        "DISPLAY=",         "WAYLAND_DISPLAY=", "LIBGL_ALWAYS_SOFTWARE=", "SDL_AUDIODRIVER=",
        "SDL_VIDEODRIVER=", "PULSE_SERVER=",    "XDG_CONFIG_HOME="};
    for (const std::string &entry : sound)
        replaced.push_back(entry.substr(0, entry.find('=') + 1));
    auto isReplaced = [&](const std::string &entry) {
        return std::any_of(replaced.begin(), replaced.end(),
                           [&](const std::string &r) { return entry.starts_with(r); });
    };
    std::vector<std::string> env;
    for (char **entry = environ; *entry; ++entry)
        if (!isReplaced(*entry))
            env.push_back(*entry);
    for (const std::string &entry : defaults) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(sound.begin(), sound.end(),
                         [&](const std::string &s) { return s.starts_with(name); }))
            env.push_back(entry);
    }
    env.insert(env.end(), sound.begin(), sound.end());
    return env;
}

Outcome runProgram(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    const std::string outPath = outputPath("tannix_run.out");
    const std::string errPath = outputPath("tannix_run.err");
    Outcome run;
    const pid_t pid = startProgram(args, env, outPath, errPath);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << args[0] << " could not be run";
        return run;
    }
    run.exitCode = exitCodeOf(status);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

Outcome runPlayer(const std::vector<std::string> &options, const std::string &display) {
    std::vector<std::string> args = {TANNIX_PLAYER};
    args.insert(args.end(), options.begin(), options.end());
    return runProgram(args, playerEnvironment(display));
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string> &args,
                                     const std::vector<std::string> &env)
    : outPath(outputPath("tannix_background.out")), errPath(outputPath("tannix_background.err")) {
    pid = startProgram(args, env, outPath, errPath);
}

BackgroundProgram::~BackgroundProgram() {
    if (pid > 0 && !reap()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    unlink(outPath.c_str());
    unlink(errPath.c_str());
}

bool BackgroundProgram::reap() {
    if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
        ended = true;
    return ended;
}

bool BackgroundProgram::waitForOutput(const std::string &text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const bool over = reap() || std::chrono::steady_clock::now() >= deadline;
        if ((readFile(outPath) + readFile(errPath)).find(text) != std::string::npos)
            return true;
        if (over)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool BackgroundProgram::waitForEnd(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!reap() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return reap();
}

void BackgroundProgram::signal(int number) {
    if (pid > 0 && !reap())
        kill(pid, number);
}

Outcome BackgroundProgram::outcome() const {
    Outcome run;
    run.exitCode = ended ? exitCodeOf(status) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}
