// player_process.h — running tannix, and the programs the tests put around it (an X server, a sound
// server's tools), as child processes. Every wait here is bounded, so a program that hangs fails its test
// instead of holding up the suite; children die with the test process.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

// Calls `check` every `everySeconds` until it holds or `seconds` passed, and once more at the end; whether
// it held.
bool pollFor(double seconds, const std::function<bool()> &check, double everySeconds = 0.02);

// The ring positions of the player's lines "tannix: scene P, Name", in order.
std::vector<int> scenesSaid(const std::string &out);

// argv or envp for exec: pointers into strings that outlive the call.
std::vector<char *> pointersTo(std::vector<std::string> &strings);

// An X server of the test's own: Xvfb, one X screen of 1024 × 768 unless told other screens ("800x600x24").
class PrivateXServer {
  public:
    // Empty on success, otherwise why the server is not there.
    std::string start(const std::vector<std::string> &screens = {"1024x768x24"});
    // Another X server, `args` its command line without the display number, which it is asked to choose.
    std::string startServer(std::vector<std::string> args);
    // A window manager (openbox) on the server, as a desktop has one: it decorates windows, keeps the list of
    // them and says which is active. Empty once it manages the screen, waited for up to `seconds`, otherwise
    // why not. Ends with stop().
    std::string startWindowManager(double seconds);
    void stop();

    std::string display;

  private:
    pid_t pid = -1;
    pid_t windowManager = -1;
};

struct Outcome {
    int exitCode = -1; // 128 + the signal when the program was killed by one
    std::string out;
    std::string err;
};

std::string readFile(const std::string &path);

// A file or folder name of this process's own under the test's temporary folder.
std::string ownPath(const char *name);

// Where no sound server can answer: the player then takes SDL's capture.
std::vector<std::string> noSoundServer();

// The environment of this process on the given X server, with software GL and SDL's dummy sound driver,
// and the sound server's variables from `sound` (which may also choose another SDL sound driver). Without
// an X server the player sees no desktop at all, and SDL is left to choose its video driver.
std::vector<std::string> playerEnvironment(const std::string &display,
                                           const std::vector<std::string> &sound = noSoundServer());

// Where a program's stderr goes: a terminal, as from a shell, or a plain file, as from a desktop's menu.
enum class Stderr { terminal, file };

// Runs a program to its end, its stderr on a terminal; `args[0]` is looked up on PATH.
Outcome runProgram(const std::vector<std::string> &args, const std::vector<std::string> &env);

// Runs the player to its end on the given X server, without a sound server.
Outcome runPlayer(const std::vector<std::string> &options, const std::string &display);

// A program running in the background, its output going to files of its own. Killed, if it still runs,
// when this is destroyed.
class BackgroundProgram {
  public:
    BackgroundProgram(const std::vector<std::string> &args, const std::vector<std::string> &env,
                      Stderr errOn = Stderr::terminal);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram &) = delete;
    BackgroundProgram &operator=(const BackgroundProgram &) = delete;

    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }
    // True once `text` shows in its stdout or stderr; false when `seconds` passed or it ended first.
    bool waitForOutput(const std::string &text, double seconds);
    // True once it has ended; false when `seconds` passed first.
    bool waitForEnd(double seconds);
    void signal(int number);
    // How it ended (once waitForEnd said so) and what it wrote so far.
    Outcome outcome() const;

  private:
    bool reap();

    pid_t pid = -1;
    int status = 0;
    bool ended = false;
    std::string outPath;
    std::string errPath;
    std::thread copier;
};
