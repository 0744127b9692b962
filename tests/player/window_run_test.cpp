// window_run_test.cpp — what the player's window shows a person, read back from the X server as a desktop's
// own tools see it: a window manager (openbox) on the suite's Xvfb, the title as _NET_WM_NAME's bytes (the
// property a window manager puts in a title bar), and the overlay in the screen's pixels from Xvfb's
// framebuffer file. Sound plays on SDL's dummy driver; --listen captures its silence.
//
// A title is awaited, not timed: each case waits for its titles in order, with a deadline far beyond any
// machine's start. A picture is taken with the player stopped (SIGSTOP), so that the frame on screen is the
// one the line on stdout followed.
#include "player_process.h"
#include "x_window.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_file.h"

namespace {

const std::string dash = " \xe2\x80\x94 ";
const std::string rate = "Vellumbra Tannix. Current Frames Per Second: ";

class WindowRun : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        frames = ownPath("tannix_framebuffer");
        mkdir(frames.c_str(), 0700);
        startError =
            server.startServer({"Xvfb", "-nolisten", "tcp", "-screen", "0", "1024x768x24", "-fbdir", frames});
        if (startError.empty())
            startError = server.startWindowManager(10.0);
    }
    static void TearDownTestSuite() {
        server.stop();
        std::filesystem::remove_all(frames);
    }
    void SetUp() override { ASSERT_EQ(startError, "") << "no X server with a window manager"; }

    static std::unique_ptr<BackgroundProgram> start(const std::vector<std::string> &options) {
        std::vector<std::string> args = {TANNIX_PLAYER, "--windowed", "--size",
                                         "640x480",     "--frames",   "1000000"};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<BackgroundProgram>(args, playerEnvironment(server.display));
    }

    // The player's window, once the window manager lists it.
    static std::optional<std::string> windowOf(BackgroundProgram &player) {
        std::optional<std::string> window;
        pollFor(20.0,
                [&] { return (window = windowOfProcess(server.display, player.processId())).has_value(); });
        return window;
    }

    // Waits for a title that begins with `start`; the last title seen, whatever it is.
    static std::string awaitTitle(const std::string &window, const std::string &start) {
        std::string seen;
        pollFor(30.0, [&] {
            if (auto title = windowTitle(server.display, window))
                seen = *title;
            return seen.starts_with(start);
        });
        return seen;
    }

    static PrivateXServer server;
    static std::string startError, frames;
};

PrivateXServer WindowRun::server;
std::string WindowRun::startError, WindowRun::frames;

std::string writeSong(const std::string &name, double seconds) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.channels = 1;
    for (int i = 0; i < int(seconds * 44100); ++i)
        clip.samples.push_back(0.05f * float(std::sin(i * 0.0313)));
    const std::string folder = ownPath("tannix_songs");
    mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/" + name;
    std::string message;
    EXPECT_TRUE(writeWavFile(path, clip, 0, clip.frames(), message)) << message;
    return path;
}

TEST_F(WindowRun, TheTitleSaysWhatIsPlayingInUtf8) {
    // "café" in UTF-8, as a person's file name is written.
    const std::string a = writeSong("caf\xc3\xa9.wav", 3.0), b = writeSong("b.wav", 60.0);
    const std::string missing = ownPath("tannix_songs") + "/missing.wav";
    struct Case {
        const char *what;
        std::vector<std::string> options;
        std::vector<std::string> titles; // the beginnings of the titles awaited, in order
    } cases[] = {
        {"a file change, after an unreadable first file",
         {missing, a, b},
         {"caf\xc3\xa9.wav" + dash + "1 Cube stack" + dash + rate,
          "b.wav" + dash + "1 Cube stack" + dash + rate}},
        {"the next scene, then H",
         {"--key", "3:Right", "--key", "4:H", b},
         {"b.wav" + dash + "2 Metaball" + dash + "hold" + dash + rate}},
        {"nothing heard for three seconds",
         {"--listen"},
         {"no signal" + dash + "1 Cube stack" + dash + rate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto player = start(c.options);
        const std::optional<std::string> window = windowOf(*player);
        ASSERT_TRUE(window) << player->outcome().err;
        for (const std::string &title : c.titles) {
            const std::string seen = awaitTitle(*window, title);
            EXPECT_TRUE(seen.starts_with(title)) << seen;
            const std::string number = seen.substr(std::min(seen.size(), title.size()));
            EXPECT_TRUE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
                << seen;
        }
        player->signal(SIGTERM);
        EXPECT_TRUE(player->waitForEnd(10.0));
    }
    std::filesystem::remove_all(ownPath("tannix_songs"));
}

// The overlay's text over the picture, coarsely: in its place, a box mostly near black (the scene darkened)
// with light letters in it; without the overlay, the second scene's black background there.
TEST_F(WindowRun, TheOverlayShowsTheSceneAtItsChangeAndTheKeysOnF1) {
    struct Region {
        double left, top, right, bottom; // of the window's picture, 0 to 1
    };
    // The notes' box in the top left corner (a line 16 pixels high at 480), and the keys' table in the
    // middle.
    const Region note = {0.01, 0.01, 0.12, 0.045}, table = {0.32, 0.32, 0.4, 0.68};
    struct Case {
        const char *what;
        std::vector<std::string> options;
        std::string line; // on stdout once the frame to look at is on screen
        Region region;
        bool shown;
    } cases[] = {
        {"the scene's name as it starts", {"--key", "20:Right"}, "tannix: scene 2, ", note, true},
        {"no overlay", {"--key", "20:Right", "--no-overlay"}, "tannix: scene 2, ", note, false},
        {"F1's table of keys", {"--key", "2:F1", "--key", "20:Right"}, "tannix: scene 2, ", table, true},
        {"F1 pressed again",
         {"--key", "2:F1", "--key", "4:F1", "--key", "20:Right"},
         "tannix: scene 2, ",
         table,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto player = start(c.options);
        const std::optional<std::string> window = windowOf(*player);
        ASSERT_TRUE(window) << player->outcome().err;
        ASSERT_TRUE(player->waitForOutput(c.line, 60.0)) << player->outcome().out;
        player->signal(SIGSTOP);
        // The server has the last frame once it has answered a request sent after it.
        const std::optional<ScreenArea> area = windowArea(server.display, *window);
        const std::optional<ScreenPicture> screen = readFramebuffer(frames + "/Xvfb_screen0");
        player->signal(SIGCONT);
        player->signal(SIGTERM);
        EXPECT_TRUE(player->waitForEnd(10.0));
        ASSERT_TRUE(area) << "no window area";
        ASSERT_TRUE(screen) << "no framebuffer";
        ASSERT_EQ(area->width, 640);
        int pixels = 0, dark = 0, light = 0;
        for (int y = int(c.region.top * 480); y < int(c.region.bottom * 480); ++y)
            for (int x = int(c.region.left * 640); x < int(c.region.right * 640); ++x) {
                const uint8_t *rgb = screen->at(area->left + x, area->top + y);
                ++pixels;
                dark += rgb[0] < 40 && rgb[1] < 40 && rgb[2] < 50;
                // The letters' white and cream, never the scene's own colours.
                light += rgb[0] > 180 && rgb[1] > 150 && rgb[2] > 90 && rgb[0] >= rgb[1] && rgb[1] >= rgb[2];
            }
        const bool text = dark > pixels / 2 && light > pixels / 100;
        EXPECT_EQ(text, c.shown) << dark << " dark and " << light << " light of " << pixels;
    }
}

} // namespace
