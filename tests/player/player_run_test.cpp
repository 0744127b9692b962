// player_run_test.cpp — the player as a person starts it: a real process on this suite's own X server (Xvfb,
// 1024 × 768), drawing with Mesa's software rasteriser. Every run that opens a window is bounded by --frames,
// so none can wait for a person; the server ends with the suite, or with this process if it dies first.
#include "player_process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_file.h"

namespace {

// What a run said on stderr: the expected text somewhere in it, or, where nothing is expected, nothing at
// all, so that a stray warning or error line on a good run shows.
void expectSaid(const std::string &said, const std::string &expected, const char *stream) {
    if (expected.empty()) {
        EXPECT_EQ(said, "") << "nothing expected on " << stream;
    } else {
        EXPECT_NE(said.find(expected), std::string::npos) << stream << ": " << said;
    }
}

class PlayerRun : public testing::Test {
  protected:
    static void SetUpTestSuite() { startError = server.start(); }
    static void TearDownTestSuite() { server.stop(); }
    void SetUp() override { ASSERT_EQ(startError, "") << "no X server for the player"; }

    static PrivateXServer server;
    static std::string startError;
};

PrivateXServer PlayerRun::server;
std::string PlayerRun::startError;

TEST_F(PlayerRun, EndsAsThePersonOrTheCommandLineAsks) {
    // A data folder with the pictures, whose settings ask for a width the plug-in does not offer.
    const std::string data = ownPath("tannix_data");
    mkdir(data.c_str(), 0700);
    std::filesystem::create_directory_symlink(std::filesystem::path(TANNIX_PLAYER).parent_path() / "Pelagor",
                                              data + "/Pelagor");
    std::ofstream(data + "/plugin.ini") << "[Vellumbra Tannix 2.0b]\nwidth=1366\nheight=600\n";

    const std::string screen = server.display;
    struct Case {
        const char *what;
        std::string display;
        std::vector<std::string> args;
        int exitCode;
        std::string out; // expected within stdout; "" checks nothing
        std::string err; // expected within stderr; "" for a run that says nothing there
    };
    const Case cases[] = {
        {"Escape ends a windowed run, after the other keys had their frames",
         screen,
         {"--windowed", "--size", "640x480", "--frames", "100", "--key", "2:Right", "--key", "3:H", "--key",
          "4:F10", "--key", "5:F12", "--key", "6:Space", "--key", "7:Left", "--key", "8:Escape"},
         0,
         "rendered 8 frames; the visualisation ended",
         ""},
        {"the frame limit ends a run",
         screen,
         {"--windowed", "--frames", "3"},
         0,
         "rendered 3 frames; the frame limit",
         ""},
        {"fullscreen at the screen's own size",
         screen,
         {"--fullscreen", "--size", "1024x768", "--frames", "100", "--key", "4:Escape"},
         0,
         "rendered 4 frames; the visualisation ended",
         ""},
        {"unattended and unanswered, the start-up question is No",
         screen,
         {"--size", "640x480", "--frames", "2"},
         0,
         "rendered 2 frames",
         "Start FullScreen?: Would You Like To Run In Fullscreen Mode?"},
        // The desktop's own mode: no question, whatever size the screen has modes for.
        {"fullscreen with a size the screen has no mode for",
         screen,
         {"--fullscreen", "--size", "800x600", "--frames", "5"},
         0,
         "rendered 5 frames",
         ""},
        {"--data reaches the settings, and what they say that the plug-in does not take is said",
         screen,
         {"--windowed", "--data", data, "--frames", "2"},
         0,
         "rendered 2 frames",
         "tannix: " + data +
             "/plugin.ini: width 1366 is not one of 640, 800, 1024, 1280, 1600; the plug-in "
             "uses 640x480\n"},
        {"a size of any shape",
         screen,
         {"--windowed", "--size", "1366x100", "--frames", "2"},
         0,
         "rendered 2 frames",
         ""},
        {"a size that is not WIDTHxHEIGHT", screen, {"--size", "1366"}, 2, "", "tannix: --size"},
        // Found only when the window is made: Init fails, as for any display the plug-in cannot make.
        {"a size the GL driver cannot draw",
         screen,
         {"--windowed", "--size", "20000x20000", "--frames", "2"},
         1,
         "",
         "ERROR: Can't find pixelformat."},
        {"an unknown option", screen, {"--windowed", "--bogus"}, 2, "", "tannix: unknown option '--bogus'"},
        // SDL falls back to drivers that draw where nobody sees; that must not pass for a running player.
        {"no desktop to show the window on",
         "",
         {"--windowed", "--frames", "5"},
         1,
         "",
         "ERROR: NO dc available."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = runPlayer(c.args, c.display);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (!c.out.empty()) { // a failed run may have said what it was about to play
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        }
        expectSaid(run.err, c.err, "stderr");
        if (c.exitCode == 1) {
            EXPECT_NE(run.err.find("tannix: the visualisation could not start"), std::string::npos)
                << run.err;
        }
        if (c.exitCode == 2) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    std::filesystem::remove_all(data);
}

// 3 and 7 for two seconds each, and Right in the second frame: the ring's next scene, 4, until the list's
// next change brings 7. Frames are at most 20 a second, so the 60 frames last three seconds at least and see
// that change; a slower machine sees more of the list, never less, and the second frame comes long before
// the first change.
TEST_F(PlayerRun, FollowsASceneListAndRightMovesOnBetweenItsChanges) {
    const Outcome run =
        runPlayer({"--windowed", "--size", "160x120", "--signal", "silent", "--scenes", "3,7",
                   "--scene-seconds", "2", "--max-fps", "20", "--frames", "60", "--key", "2:Right"},
                  server.display);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<int> said = scenesSaid(run.out);
    ASSERT_GE(said.size(), 3u) << run.out;
    std::vector<int> expected = {3, 4, 7};
    while (expected.size() < said.size())
        expected.push_back(expected.back() == 7 ? 3 : 7);
    EXPECT_EQ(said, expected) << run.out;
}

// The rate of the player's closing line "tannix: R frames per second over S seconds", or −1 without one.
double framesPerSecond(const std::string &out) {
    const std::string prefix = "tannix: ";
    const size_t rate = out.find(" frames per second over ");
    const size_t start = out.rfind(prefix, rate);
    if (rate == std::string::npos || start == std::string::npos)
        return -1.0;
    return std::stod(out.substr(start + prefix.size(), rate - start - prefix.size()));
}

// The bounds are loose on purpose: a busy machine may draw slower than any cap, and the rate of the whole
// run includes the frames drawn before the display's pace is judged.
TEST_F(PlayerRun, KeepsToAFrameRate) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        double lowest, highest;
    };
    const Case cases[] = {
        {"a low cap", {"--max-fps", "20", "--frames", "60"}, 10.0, 30.0},
        // Xvfb returns every swap at once and tells no refresh rate: 60 frames a second, not hundreds.
        {"the display's rate where it does not pace the swaps", {"--frames", "150"}, 0.0, 90.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--windowed", "--size", "640x480", "--signal", "silent"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = runPlayer(args, server.display);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const double rate = framesPerSecond(run.out);
        EXPECT_GE(rate, c.lowest) << run.out;
        EXPECT_LE(rate, c.highest) << run.out;
    }
}

TEST_F(PlayerRun, PlaysMusicToItsEndAndRefusesWhatItCannotPlay) {
    // One second of a bass note.
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 1;
    for (int i = 0; i < 44100; ++i)
        clip.samples.push_back(0.5f * float(std::sin(i * 0.01425)));
    const std::string song = ownPath("tannix_song.wav");
    std::string message;
    ASSERT_TRUE(writeWavFile(song, clip, 0, clip.frames(), message)) << message;
    const std::string text = ownPath("tannix_text.wav");
    std::ofstream(text) << "not music\n";
    // The same second as M4A, and two seconds as FLAC cut at half its bytes, made by the ffmpeg program.
    const std::string m4a = ownPath("tannix_song.m4a"), cut = ownPath("tannix_cut.flac");
    const std::string two = ownPath("tannix_two.wav");
    clip.samples.insert(clip.samples.end(), clip.samples.begin(), clip.samples.end());
    ASSERT_TRUE(writeWavFile(two, clip, 0, clip.frames(), message)) << message;
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i " + song + " -c:a aac -f mp4 " + m4a).c_str()), 0);
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i " + two + " -c:a flac -f flac " + cut).c_str()), 0);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);

    const std::string screen = server.display;
    struct Case {
        const char *what;
        std::vector<std::string> args;
        int exitCode;
        std::string out; // expected within stdout; "" checks nothing
        std::string err; // expected within stderr; "" for a run that says nothing there
    };
    const Case cases[] = {
        // The frame limit only makes the run unattended: the music ends long before it.
        {"a file plays to its end, and the player ends with it",
         {"--windowed", "--size", "640x480", "--frames", "1000000", song},
         0,
         "frames; the music ended",
         ""},
        {"an M4A file plays to its end",
         {"--windowed", "--size", "640x480", "--frames", "1000000", m4a},
         0,
         "tannix: playing '" + m4a + "', 0:01",
         ""},
        {"a file cut short plays to its cut, and says where that is",
         {"--windowed", "--size", "640x480", "--frames", "1000000", cut},
         0,
         "frames; the music ended",
         "tannix: " + cut + ": decoding stopped at 0:0"},
        {"listening to the default capture device",
         {"--windowed", "--size", "640x480", "--listen", "--frames", "5"},
         0,
         "tannix: listening to the default capture device",
         ""},
        {"the capture devices listed", {"--list-devices"}, 0, "  System audio capture device", ""},
        {"without a sound server, SDL's capture devices, and a line that says so",
         {"--windowed", "--size", "640x480", "--listen", "--frames", "5"},
         0,
         "tannix: no sound server (",
         ""},
        {"a missing file",
         {"--windowed", "/nonexistent/song.flac"},
         2,
         "",
         "tannix: /nonexistent/song.flac: "},
        {"a file that is not music", {"--windowed", text}, 2, "", "tannix: " + text + ": "},
        {"a folder", {"--windowed", testing::TempDir()}, 2, "", "tannix: "},
        {"a capture device that is not there", {"--windowed", "--device", "Line In"}, 2, "", "'Line In'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = runPlayer(c.args, screen);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (!c.out.empty()) { // a failed run may have said what it was about to play
            EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        }
        expectSaid(run.err, c.err, "stderr");
        if (c.exitCode == 2) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    for (const std::string &path : {song, text, m4a, cut, two})
        unlink(path.c_str());
}

// The lines that name each file as it starts, in order.
std::vector<std::string> playingLines(const std::string &out) {
    std::vector<std::string> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);)
        if (line.starts_with("tannix: playing "))
            lines.push_back(line);
    return lines;
}

// `seconds` of a quiet 220 Hz tone, mono, written where the test keeps its files.
std::string writeSong(const char *name, double seconds) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 1;
    for (int i = 0; i < int(seconds * 44100); ++i)
        clip.samples.push_back(0.05f * float(std::sin(i * 0.0313)));
    const std::string path = ownPath(name);
    std::string message;
    EXPECT_TRUE(writeWavFile(path, clip, 0, clip.frames(), message)) << message;
    return path;
}

TEST_F(PlayerRun, PlaysAnAlbumInOrderPassingOverWhatItCannotRead) {
    const std::string a = writeSong("tannix_a.wav", 0.3), b = writeSong("tannix_b.wav", 0.3);
    const std::string song3 = writeSong("tannix_c.wav", 0.3);
    const std::string missing = ownPath("tannix_missing.wav"), text = ownPath("tannix_text.wav");
    std::ofstream(text) << "not music\n";
    const std::vector<std::string> window = {"--windowed", "--size", "640x480", "--frames", "1000000"};
    struct Case {
        const char *what;
        std::vector<std::string> files;
        std::vector<std::string> options;
        int exitCode;
        std::vector<std::string> playing; // the lines naming the files as they start, in order
        std::string err;
    };
    const Case cases[] = {
        {"files in order, the unreadable ones named in a line each",
         {a, missing, text, b},
         {},
         0,
         {"tannix: playing '" + a + "' (1 of 4), 0:00", "tannix: playing '" + b + "' (4 of 4), 0:00"},
         "tannix: " + missing + ": no such file\ntannix: " + text +
             ": not a music file this program can read (no sound or film format it knows)\n"},
        {"no file can be read", {missing, text}, {}, 2, {}, "tannix: " + missing + ": no such file\n"},
        {"shuffled", {a, b, song3}, {"--shuffle"}, 0, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = window;
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Outcome run = runPlayer(args, server.display);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0) {
            EXPECT_NE(run.out.find("frames; the music ended"), std::string::npos) << run.out;
            EXPECT_EQ(run.err, c.err);
        } else {
            EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << "a line for each file";
        }
        if (c.options.empty()) {
            EXPECT_EQ(playingLines(run.out), c.playing) << run.out;
            continue;
        }
        // Shuffled: each file once, in an order of its own.
        std::vector<std::string> lines = playingLines(run.out), places;
        ASSERT_EQ(lines.size(), 3u) << run.out;
        for (std::string &line : lines) {
            places.push_back(line.substr(line.find(" (")));
            line = line.substr(0, line.find(" ("));
        }
        EXPECT_EQ(places,
                  (std::vector<std::string>{" (1 of 3), 0:00", " (2 of 3), 0:00", " (3 of 3), 0:00"}));
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"tannix: playing '" + a + "'", "tannix: playing '" + b + "'",
                                            "tannix: playing '" + song3 + "'"}));
    }
    for (const std::string &path : {a, b, song3, text})
        unlink(path.c_str());
}

// Files long enough that no key comes after the end of the file it skips, and frames at most 30 a second, so
// that the file skipped to is heard before the next key comes. The last N, past the last file, ends the run.
TEST_F(PlayerRun, NAndPSkipThroughTheFiles) {
    const std::string a = writeSong("tannix_a.wav", 4.0), b = writeSong("tannix_b.wav", 4.0);
    const std::string c = writeSong("tannix_c.wav", 4.0);
    const Outcome run =
        runPlayer({"--windowed", "--size", "640x480", "--frames", "1000000", "--max-fps", "30",   "--key",
                   "5:N",        "--key",  "15:N",    "--key",    "25:P",    "--key",     "35:N", "--key",
                   "45:N",       a,        b,         c},
                  server.display);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("frames; the music ended"), std::string::npos) << run.out;
    const std::string first = "tannix: playing '" + a + "' (1 of 3), 0:04";
    const std::string second = "tannix: playing '" + b + "' (2 of 3), 0:04";
    const std::string third = "tannix: playing '" + c + "' (3 of 3), 0:04";
    EXPECT_EQ(playingLines(run.out), (std::vector<std::string>{first, second, third, second, third}))
        << run.out;
    for (const std::string &path : {a, b, c})
        unlink(path.c_str());
}

} // namespace
