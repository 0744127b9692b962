// player_process.cpp — fork and exec, with the output in files that the test reads back; polling every few
// milliseconds where a test waits for a line or an end. A program's stderr is a terminal unless the test asks
// for a plain file, as a person's is who starts it from a shell: the player shows its errors in a box where
// nobody reads its stderr. A thread copies what the terminal receives into the file, until the program and
// whatever it started with the terminal have ended.
#include "player_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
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

// The child's half of a start: dead by `deathSignal` with the test process, its output to `out` and `err`,
// then the program, looked up on PATH, with the environment `envp`.
[[noreturn]] void becomeProgram(std::vector<char *> &argv, char *const envp[], int deathSignal, int out,
                                int err, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, deathSignal);
    if (getppid() != parent)
        _exit(1);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execvpe(argv[0], argv.data(), envp);
    _exit(127);
}

// Copies the terminal's output into `file`; both are closed at its end.
void copyTerminal(int terminal, int file) {
    char bytes[4096];
    for (;;) {
        const ssize_t got = read(terminal, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // EIO once no process holds the terminal's other end
            break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = write(file, bytes + written, size_t(got - written));
            if (put <= 0)
                break;
            written += put;
        }
    }
    close(terminal);
    close(file);
}

// Starts a program with its output in the two files, stderr through a terminal when `errOn` says so and
// `copier` then copying it; the process id, or -1.
pid_t startProgram(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   const std::string &outPath, const std::string &errPath, Stderr errOn,
                   std::thread &copier) {
    std::vector<std::string> argStrings = args, envStrings = env;
    std::vector<char *> argv = pointersTo(argStrings);
    std::vector<char *> envp = pointersTo(envStrings);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || errFile < 0) {
        ADD_FAILURE() << "cannot write " << outPath << " or " << errPath;
        return -1;
    }
    int terminal = -1, err = errFile;
    if (errOn == Stderr::terminal) {
        // Raw, so that the lines arrive as the program wrote them, without carriage returns.
        struct termios raw = {};
        cfmakeraw(&raw);
        if (openpty(&terminal, &err, nullptr, &raw, nullptr) != 0) {
            ADD_FAILURE() << "no terminal for " << args[0] << ": " << std::strerror(errno);
            close(out);
            close(errFile);
            return -1;
        }
        fcntl(terminal, F_SETFD, FD_CLOEXEC);
        fcntl(err, F_SETFD, FD_CLOEXEC);
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        becomeProgram(argv, envp.data(), SIGKILL, out, err, parent);
    close(out);
    if (terminal >= 0) {
        close(err);
        copier = std::thread(copyTerminal, terminal, errFile);
    }
    return pid;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

} // namespace

bool pollFor(double seconds, const std::function<bool()> &check, double everySeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const bool over = std::chrono::steady_clock::now() >= deadline;
        if (check())
            return true;
        if (over)
            return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(everySeconds));
    }
}

std::vector<int> scenesSaid(const std::string &out) {
    std::vector<int> positions;
    std::istringstream lines(out);
    std::string line;
    int position = 0;
    while (std::getline(lines, line))
        if (std::sscanf(line.c_str(), "tannix: scene %d,", &position) == 1)
            positions.push_back(position);
    return positions;
}

std::vector<char *> pointersTo(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string PrivateXServer::start(const std::vector<std::string> &screens) {
    std::vector<std::string> args = {"Xvfb", "-nolisten", "tcp"};
    for (size_t screen = 0; screen < screens.size(); ++screen)
        args.insert(args.end(), {"-screen", std::to_string(screen), screens[screen]});
    return startServer(args);
}

std::string PrivateXServer::startServer(std::vector<std::string> args) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    args.insert(args.begin() + 1, {"-displayfd", std::to_string(pipeEnds[1])});
    std::vector<char *> argv = pointersTo(args);
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        becomeProgram(argv, environ, SIGTERM, quiet, quiet, parent);
    }
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return std::string("fork: ") + std::strerror(errno);
    }
    // The server writes its display number once it accepts clients; end of file means it gave up.
    std::string number;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (number.empty()) {
        stop();
        return args[0] + " did not start (is its package installed?)";
    }
    display = ":" + number;
    return "";
}

std::string PrivateXServer::startWindowManager(double seconds) {
    std::vector<std::string> args = {"openbox"};
    std::vector<std::string> env = {"DISPLAY=" + display, "PATH=/usr/bin:/bin"};
    std::vector<char *> argv = pointersTo(args), envp = pointersTo(env);
    const pid_t parent = getpid();
    windowManager = fork();
    if (windowManager == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        becomeProgram(argv, envp.data(), SIGTERM, quiet, quiet, parent);
    }
    if (windowManager < 0)
        return std::string("fork: ") + std::strerror(errno);
    // It manages the screen once it has put its check window on the root.
    bool ended = false;
    const bool managed = pollFor(seconds, [&] {
        const Outcome check = runProgram({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, env);
        if (check.exitCode == 0 && check.out.find("window id") != std::string::npos)
            return true;
        ended = waitpid(windowManager, nullptr, WNOHANG) == windowManager;
        return ended;
    });
    if (ended) {
        windowManager = -1;
        return "openbox ended at once (is the openbox package installed?)";
    }
    if (managed)
        return "";
    std::ostringstream late;
    late << "openbox did not take the screen within " << seconds << " seconds";
    return late.str();
}

void PrivateXServer::stop() {
    if (windowManager > 0) {
        kill(windowManager, SIGTERM);
        waitpid(windowManager, nullptr, 0);
    }
    windowManager = -1;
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
    std::thread copier;
    const pid_t pid = startProgram(args, env, outPath, errPath, Stderr::terminal, copier);
    int status = 0;
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    if (copier.joinable())
        copier.join();
    if (!waited) {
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
                                     const std::vector<std::string> &env, Stderr errOn)
    : outPath(outputPath("tannix_background.out")), errPath(outputPath("tannix_background.err")) {
    pid = startProgram(args, env, outPath, errPath, errOn, copier);
}

BackgroundProgram::~BackgroundProgram() {
    if (pid > 0 && !reap()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (copier.joinable())
        copier.join();
    unlink(outPath.c_str());
    unlink(errPath.c_str());
}

bool BackgroundProgram::reap() {
    if (!ended && pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        // All it wrote, before anyone reads its outcome.
        if (copier.joinable())
            copier.join();
    }
    return ended;
}

bool BackgroundProgram::waitForOutput(const std::string &text, double seconds) {
    // What it wrote before it ended is read once more after the end.
    bool found = false;
    pollFor(
        seconds,
        [&] {
            const bool over = reap();
            found = (readFile(outPath) + readFile(errPath)).find(text) != std::string::npos;
            return found || over;
        },
        0.01);
    return found;
}

bool BackgroundProgram::waitForEnd(double seconds) {
    return pollFor(
        seconds, [&] { return reap(); }, 0.005);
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
