// desktop_run_test.cpp — the player on a desktop as a person has one: an X server with two monitors side by
// side, 1024 × 768 and 800 × 600 to its right (X.Org's dummy video driver, whose outputs RandR can switch on,
// so that SDL sees two displays as on a desk with two screens), a window manager (openbox), keys pressed
// through the X test extension, and the windows and boxes looked at where the server shows them. None of
// these runs has a frame limit, so each ends by a key, a signal or its box. X.Org here runs as root, as the
// suite does on our machines and CI.
#include "desktop.h"
#include "player_process.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Generous bounds for a loaded machine: each is long past what a working player needs, and a player that
// does not do what the test waits for never gets there.
constexpr double startSeconds = 20.0;
constexpr double endSeconds = 5.0;

class DesktopRun : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::string config = ownPath("tannix_xorg.conf");
        std::ofstream(config) << "Section \"Device\"\n  Identifier \"card\"\n  Driver \"dummy\"\n"
                                 "  VideoRam 32000\nEndSection\n"
                                 "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"card\"\n"
                                 "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n"
                                 "    Virtual 1824 768\n  EndSubSection\nEndSection\n";
        startError = server.startServer({"Xorg", "-config", config, "-logfile", ownPath("tannix_xorg.log"),
                                         "-nolisten", "tcp", "-noreset"});
        if (!startError.empty())
            return;
        const std::vector<std::string> env = playerEnvironment(server.display);
        // The last, a full query, has the server probe its outputs again: only then do clients that read the
        // current configuration without a probe, as SDL does, see the second monitor connected.
        const std::vector<std::vector<std::string>> monitors = {
            {"xrandr", "--addmode", "DUMMY1", "800x600"},
            {"xrandr", "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0"},
            {"xrandr", "--query"}};
        for (const std::vector<std::string> &args : monitors)
            if (runProgram(args, env).exitCode != 0)
                startError = "xrandr could not switch the second monitor on";
        if (startError.empty())
            startError = server.startWindowManager(startSeconds);
        if (startError.empty())
            startError = desktop.open(server.display);
    }
    static void TearDownTestSuite() {
        desktop.close();
        server.stop();
        unlink(ownPath("tannix_xorg.conf").c_str());
        unlink(ownPath("tannix_xorg.log").c_str());
    }
    void SetUp() override { ASSERT_EQ(startError, "") << "no desktop for the player"; }

    static std::unique_ptr<BackgroundProgram> player(const std::vector<std::string> &options,
                                                     Stderr errOn = Stderr::terminal) {
        std::vector<std::string> args = {TANNIX_PLAYER, "--signal", "silent", "--max-fps", "10"};
        args.insert(args.end(), options.begin(), options.end());
        return std::make_unique<BackgroundProgram>(args, playerEnvironment(server.display), errOn);
    }

    static PrivateXServer server;
    static std::string startError;
    static Desktop desktop;
};

PrivateXServer DesktopRun::server;
std::string DesktopRun::startError;
Desktop DesktopRun::desktop;

// Three frames a second, each a third of a second apart: a tap of 20 ms falls between two of them, and the
// plug-in, which reads the keys once a frame, sees it only if the display kept it. Right moves on once per
// press, so a tap and a hold of a second (three frames at this pace) each move on by one scene. Each move is
// waited for before the next key, as a person looks before pressing again.
TEST_F(DesktopRun, ATapShorterThanAFrameActsOnceAndAHeldKeyAsHeld) {
    const auto run = player(
        {"--windowed", "--size", "160x120", "--max-fps", "3", "--scenes", "3", "--scene-seconds", "1000"});
    ASSERT_TRUE(desktop.waitForFocus("tannix", startSeconds)) << "the player's window never had the focus";
    desktop.press("Right", 0.02);
    EXPECT_TRUE(run->waitForOutput("tannix: scene 4,", startSeconds)) << "the tap was lost";
    desktop.press("Right", 1.0);
    EXPECT_TRUE(run->waitForOutput("tannix: scene 5,", startSeconds)) << "the held key did nothing";
    desktop.press("Escape", 0.02);
    ASSERT_TRUE(run->waitForEnd(startSeconds));
    const Outcome ended = run->outcome();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    std::vector<int> said = scenesSaid(ended.out);
    if (!said.empty() && said.front() == 3) // the list's first scene, named or not as the ring starts
        said.erase(said.begin());
    EXPECT_EQ(said, (std::vector<int>{4, 5})) << ended.out;
}

// Fullscreen keeps the desktop's mode and covers the chosen display at its own size; a window opens on the
// display --display names. The monitors' places and sizes are the server's, set above.
TEST_F(DesktopRun, FullscreenCoversTheChosenDisplayAtItsSize) {
    struct Case {
        const char *what;
        std::vector<std::string> options;
        bool altEnter;                // Alt+Enter once the window is shown
        int width, height;            // the window's size
        int left, top, right, bottom; // the display it must lie within
    };
    const Case cases[] = {
        {"--fullscreen", {"--fullscreen", "--size", "640x480"}, false, 1024, 768, 0, 0, 1024, 768},
        {"--fullscreen on the second display",
         {"--fullscreen", "--display", "1"},
         false,
         800,
         600,
         1024,
         0,
         1824,
         600},
        {"a window on the second display",
         {"--windowed", "--display", "1", "--size", "320x240"},
         false,
         320,
         240,
         1024,
         0,
         1824,
         600},
        {"Alt+Enter on a window", {"--windowed", "--size", "320x240"}, true, 1024, 768, 0, 0, 1024, 768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = player(c.options);
        if (c.altEnter) {
            ASSERT_TRUE(desktop.waitForFocus("tannix", startSeconds)) << run->outcome().err;
            desktop.pressTogether("Alt_L", "Return");
        }
        const std::optional<ShownWindow> shown =
            desktop.waitForSize("tannix", c.width, c.height, startSeconds);
        ASSERT_TRUE(shown.has_value()) << "no window: " << run->outcome().err;
        EXPECT_EQ(shown->width, c.width);
        EXPECT_EQ(shown->height, c.height);
        EXPECT_GE(shown->x, c.left);
        EXPECT_GE(shown->y, c.top);
        EXPECT_LE(shown->x + shown->width, c.right);
        EXPECT_LE(shown->y + shown->height, c.bottom);
        run->signal(SIGTERM);
        ASSERT_TRUE(run->waitForEnd(endSeconds));
        EXPECT_EQ(run->outcome().err, "");
    }
}

// SDL's names of the dummy driver's two outputs, with their sizes and places.
TEST_F(DesktopRun, ListsTheDisplays) {
    const Outcome run = runPlayer({"--list-displays"}, server.display);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Displays (SDL video driver x11):\n  0  DUMMY0  1024x768 at 0,0, 60 Hz\n"
                       "  1  DUMMY1  800x600 at 1024,0, 60 Hz\n");
}

// The start-up question waits for a person; a signal, or closing its window, ends the player there and then,
// and takes the box with it.
TEST_F(DesktopRun, ASignalOrClosingTheQuestionEndsThePlayerWhileItIsUp) {
    struct Case {
        const char *what;
        int signal; // 0: the question's window is closed instead
        int exitCode;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"Ctrl+C", SIGINT, 128 + SIGINT},
        {"the window closed", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = player({"--size", "160x120"});
        const std::optional<ShownWindow> question = desktop.waitForWindow("Start FullScreen?", startSeconds);
        ASSERT_TRUE(question.has_value()) << run->outcome().err;
        if (c.signal != 0)
            run->signal(c.signal);
        else
            desktop.askToClose(*question);
        ASSERT_TRUE(run->waitForEnd(endSeconds)) << "the player still runs";
        EXPECT_EQ(run->outcome().exitCode, c.exitCode);
        EXPECT_FALSE(desktop.waitForWindow("tannix", 0.5).has_value()) << "no window after the question";
        ASSERT_FALSE(desktop.waitForWindow("Start FullScreen?", 0.0).has_value()) << "the box stayed";
    }
}

// Started from a desktop's menu, the player's stderr goes where nobody reads it: an error that ends it comes
// in a box as well, and the player ends when the box is answered. From a terminal, only the line.
TEST_F(DesktopRun, AnErrorThatEndsThePlayerComesInABoxWhenStderrIsNotATerminal) {
    struct Case {
        const char *what;
        Stderr errOn;
        bool box;
    };
    const Case cases[] = {
        {"stderr a file", Stderr::file, true},
        {"stderr a terminal", Stderr::terminal, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{TANNIX_PLAYER, "--windowed", "/nonexistent/song.flac"},
            playerEnvironment(server.display), c.errOn);
        if (c.box) {
            const std::optional<ShownWindow> box = desktop.waitForWindow("Tannix", startSeconds);
            ASSERT_TRUE(box.has_value()) << run->outcome().err;
            EXPECT_FALSE(run->waitForEnd(0.5)) << "the player ended before the box was answered";
            ASSERT_TRUE(desktop.waitForFocus("Tannix", startSeconds));
            desktop.press("Return", 0.02);
        }
        ASSERT_TRUE(run->waitForEnd(startSeconds));
        const Outcome ended = run->outcome();
        EXPECT_EQ(ended.exitCode, 2);
        EXPECT_EQ(ended.err, "tannix: /nonexistent/song.flac: no such file\n");
        EXPECT_FALSE(desktop.window("Tannix").has_value());
    }
}

} // namespace
