// sound_server_run_test.cpp — the player with a sound server of the test's own: a private PulseAudio daemon
// whose default sink is a null sink standing for the speakers, and whose default source is a pipe source
// standing for a laptop's microphone. Nothing writes to that pipe, so the microphone delivers nothing, as a
// stalled device does. What --listen picks and hears, how it follows the server, and that quitting never
// waits on a device. Skipped, with the reason, only where pulseaudio cannot start at all.
#include "player_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio_file.h"

namespace {

// A PulseAudio daemon in a folder of its own: its runtime folder, its home (where it keeps its cookie) and
// the microphone's pipe. Its clients find it, and its cookie, through the same three variables.
class PrivateSoundServer {
  public:
    // Empty on success, otherwise why the server is not there.
    std::string start() {
        folder = ownPath("tannix_pulse");
        std::filesystem::create_directories(folder + "/run/pulse");
        std::filesystem::create_directories(folder + "/home");
        std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
        std::filesystem::permissions(folder + "/run/pulse", std::filesystem::perms::owner_all);
        std::ofstream(folder + "/server.pa")
            << "load-module module-native-protocol-unix\n"
               "load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers\n"
               "load-module module-pipe-source source_name=microphone file="
            << folder << "/microphone source_properties=device.description=Microphone\n"
            << "set-default-sink speakers\n"
               "set-default-source microphone\n";
        daemon = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--log-target=stderr", "-F", folder + "/server.pa"},
            environment());
        // It answers once the script has run.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const Outcome info = pactl({"info"});
            if (info.exitCode == 0)
                return "";
            if (info.exitCode == 127)
                return "pactl is missing (scripts/bootstrap installs pulseaudio-utils)";
            if (!daemon->started() || daemon->waitForEnd(0.05))
                break;
        }
        const std::string log = daemon->started() ? daemon->outcome().err : "";
        stop();
        return "pulseaudio did not start: " + (log.empty() ? "not installed or no output" : log);
    }

    void stop() {
        if (daemon && daemon->started()) {
            daemon->signal(SIGTERM);
            daemon->waitForEnd(5.0);
        }
        daemon.reset();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        folder.clear();
    }

    // What a client needs to find this server, and nothing of any other.
    std::vector<std::string> clientVariables() const {
        return {"XDG_RUNTIME_DIR=" + folder + "/run", "PULSE_RUNTIME_PATH=" + folder + "/run/pulse",
                "HOME=" + folder + "/home"};
    }
    // The daemon's and its tools': without a session bus, so that the daemon cannot announce itself on the
    // desktop's.
    std::vector<std::string> environment() const {
        std::vector<std::string> variables = clientVariables();
        variables.push_back("DBUS_SESSION_BUS_ADDRESS=");
        return playerEnvironment("", variables);
    }

    Outcome pactl(const std::vector<std::string> &args) const {
        std::vector<std::string> command = {"pactl"};
        command.insert(command.end(), args.begin(), args.end());
        return runProgram(command, environment());
    }

  private:
    std::string folder;
    std::unique_ptr<BackgroundProgram> daemon;
};

// A 100 Hz sine at half of full scale (−6 dBFS), mono: the analyser's calibration reads it as a level of 46.
std::string writeTone(double seconds) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 1;
    for (int i = 0; i < int(seconds * 44100); ++i)
        clip.samples.push_back(0.5f * float(std::sin(2 * std::numbers::pi * 100 * i / 44100.0)));
    const std::string path = ownPath("tannix_tone.wav");
    std::string message;
    EXPECT_TRUE(writeWavFile(path, clip, 0, clip.frames(), message)) << message;
    return path;
}

// The number in "the loudest level was N of 127", or -1.
int loudestLevel(const std::string &out) {
    const size_t at = out.find("the loudest level was ");
    int level = -1;
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at, "the loudest level was %d", &level);
    return level;
}

class SoundServerRun : public testing::Test {
  protected:
    static void SetUpTestSuite() { xError = xServer.start(); }
    static void TearDownTestSuite() { xServer.stop(); }
    void SetUp() override {
        ASSERT_EQ(xError, "") << "no X server for the player";
        if (const std::string why = sound.start(); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override { sound.stop(); }

    std::vector<std::string> playerArgs(const std::vector<std::string> &options) const {
        std::vector<std::string> args = {TANNIX_PLAYER, "--windowed", "--size", "640x480"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }
    std::vector<std::string> playerEnv(const std::vector<std::string> &more = {}) const {
        std::vector<std::string> variables = sound.clientVariables();
        variables.insert(variables.end(), more.begin(), more.end());
        return playerEnvironment(xServer.display, variables);
    }
    // Plays the file into a sink until the returned program is destroyed; true once the sink has it.
    bool play(std::unique_ptr<BackgroundProgram> &player, const std::string &file, const std::string &sink) {
        player = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{"paplay", "--device=" + sink, file}, sound.environment());
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (sound.pactl({"list", "short", "sink-inputs"}).out.find("protocol-native") !=
                std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    static PrivateXServer xServer;
    static std::string xError;
    PrivateSoundServer sound;
};

PrivateXServer SoundServerRun::xServer;
std::string SoundServerRun::xError;

TEST_F(SoundServerRun, ListenHearsWhatTheDefaultSinkPlaysNotTheDefaultSource) {
    const std::string tone = writeTone(20.0);
    std::unique_ptr<BackgroundProgram> paplay;
    ASSERT_TRUE(play(paplay, tone, "speakers")) << "paplay did not start";

    BackgroundProgram player(playerArgs({"--listen", "--frames", "1000000"}), playerEnv());
    ASSERT_TRUE(player.waitForOutput("tannix: listening to", 20.0)) << player.outcome().err;
    // Longer than the player's start and its patience with silence together: with the tone playing, it
    // never says it hears nothing.
    EXPECT_FALSE(player.waitForOutput("nothing heard", 8.0)) << player.outcome().err;
    player.signal(SIGTERM);
    ASSERT_TRUE(player.waitForEnd(5.0));

    const Outcome run = player.outcome();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("tannix: listening to 'Monitor of Speakers'\n"), std::string::npos) << run.out;
    // The tone reads 46; silence, such as the microphone's, reads 0.
    EXPECT_GE(loudestLevel(run.out), 40) << run.out;
    EXPECT_LE(loudestLevel(run.out), 52) << run.out;
    unlink(tone.c_str());
}

TEST_F(SoundServerRun, TheServersSourcesAreListedAndFoundByName) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> out; // lines expected within stdout
        std::string err;              // expected within stderr
    };
    const Case cases[] = {
        {"every source, the monitor marked and picked",
         {"--list-devices"},
         0,
         {"Sources of the sound server (pulseaudio ",
          "\n  speakers.monitor  \"Monitor of Speakers\"  [monitor]    (what --listen picks)\n",
          "\n  microphone  \"Microphone\"\n"},
         ""},
        {"a name no source has", {"--device", "Line In"}, 2, {}, "no capture device is called 'Line In'"},
        {"a part of a monitor's description",
         {"--device", "of speak", "--frames", "2"},
         0,
         {"tannix: listening to 'Monitor of Speakers'\n"},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {TANNIX_PLAYER};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.args.front() != "--list-devices")
            args = playerArgs(c.args);
        const Outcome run = runProgram(args, playerEnv());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string &line : c.out)
            EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

TEST_F(SoundServerRun, FollowsTheDefaultSinkAndReplacesASourceThatGoesAway) {
    BackgroundProgram player(playerArgs({"--device", "Microphone", "--frames", "1000000"}), playerEnv());
    ASSERT_TRUE(player.waitForOutput("tannix: listening to 'Microphone'\n", 20.0)) << player.outcome().err;

    ASSERT_EQ(sound.pactl({"unload-module", "module-pipe-source"}).exitCode, 0);
    EXPECT_TRUE(player.waitForOutput(
        "tannix: the capture device 'Microphone' went away; listening to 'Monitor of Speakers' instead\n",
        10.0))
        << player.outcome().err;

    ASSERT_EQ(sound
                  .pactl({"load-module", "module-null-sink", "sink_name=headphones",
                          "sink_properties=device.description=Headphones"})
                  .exitCode,
              0);
    ASSERT_EQ(sound.pactl({"set-default-sink", "headphones"}).exitCode, 0);
    EXPECT_TRUE(player.waitForOutput(
        "tannix: the default output changed; listening to 'Monitor of Headphones'\n", 10.0))
        << player.outcome().err;

    player.signal(SIGTERM);
    ASSERT_TRUE(player.waitForEnd(5.0));
    EXPECT_EQ(player.outcome().exitCode, 0);
}

TEST_F(SoundServerRun, QuitsWithinASecondWhenADeviceHasStalled) {
    // An output that takes nothing: a pipe sink whose pipe nobody reads, filled up by a first player.
    ASSERT_EQ(sound
                  .pactl({"load-module", "module-pipe-sink", "sink_name=stuck",
                          "file=" + ownPath("tannix_stuck_sink"), "sink_properties=device.description=Stuck"})
                  .exitCode,
              0);
    const std::string tone = writeTone(20.0);
    std::unique_ptr<BackgroundProgram> filler;
    ASSERT_TRUE(play(filler, tone, "stuck")) << "paplay did not start";

    const std::vector<std::string> stalledSource = {"--device", "Microphone", "--frames", "1000000"};
    const std::vector<std::string> stalledOutput = {"--frames", "1000000", "--key", "300:Escape", tone};
    const std::string heardNothing = "nothing heard from 'Microphone' for 3 seconds";
    const std::string signalled = "the window was closed or the session asked it to end";
    const std::string escaped = "rendered 300 frames; the visualisation ended";
    struct Case {
        const char *what;
        std::vector<std::string> options;
        std::vector<std::string> variables;
        std::string running; // shows once the stall is under way
        int quitSignal;      // 0: the options press Escape
        std::string ending;
    };
    const Case cases[] = {
        {"SIGTERM, listening to a source that delivers nothing",
         stalledSource,
         {},
         heardNothing,
         SIGTERM,
         signalled},
        {"SIGINT, listening to a source that delivers nothing",
         stalledSource,
         {},
         heardNothing,
         SIGINT,
         signalled},
        {"Escape, listening to a source that delivers nothing",
         {"--device", "Microphone", "--frames", "1000000", "--key", "300:Escape"},
         {},
         escaped,
         0,
         escaped},
        {"Escape, playing into an output that takes nothing",
         stalledOutput,
         {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SINK=stuck"},
         escaped,
         0,
         escaped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BackgroundProgram player(playerArgs(c.options), playerEnv(c.variables));
        ASSERT_TRUE(player.waitForOutput(c.running, 30.0)) << player.outcome().err;
        if (c.quitSignal)
            player.signal(c.quitSignal);
        const auto asked = std::chrono::steady_clock::now();
        const bool ended = player.waitForEnd(1.0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        EXPECT_TRUE(ended) << "still running " << seconds << " s after it was asked to quit";
        if (!ended)
            continue; // killed on the way out
        const Outcome run = player.outcome();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.ending), std::string::npos) << run.out;
    }
    unlink(tone.c_str());
}

} // namespace
