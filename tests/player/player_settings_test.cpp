// player_settings_test.cpp — tannix.ini: what the player takes from it, the note for each line it does not
// understand, and the command line winning over it.
#include "player_settings.h"

#include "platform/data_lookup.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each text is read under the name "t.ini", which the notes repeat with the line's number. The
// notes are compared whole and in order, so rewording one in the reader fails here, and so does a
// stray note where a case lists none.
TEST(PlayerSettings, TakesWhatItUnderstandsAndNamesTheRest) {
    struct Case {
        const char *what;
        const char *text;
        // Empty means the text left the setting open, which is not the same as false or display 0:
        // "fullscreen = ask" gives empty, "fullscreen = no" gives false.
        std::optional<bool> fullscreen;
        std::optional<DisplaySize> size;
        std::optional<int> display;
        std::vector<std::string> notes;
    };
    // A line that is refused costs only itself: reading goes on, and a later good line still
    // counts, as 800x600 does after "big". The second case packs several tolerances together: a
    // carriage return before the line's end, names and values in either case, no spaces around the
    // equals sign, and a remark after the value. Blank and comment lines still count towards line
    // numbers in the reader's input, but give no note.
    const Case cases[] = {
        {"every setting",
         "fullscreen = yes\nsize = 1280x720\ndisplay = 1\n",
         true,
         DisplaySize{1280, 720},
         1,
         {}},
        {"comments, blank lines, spaces and capitals",
         "# mine\n; also\n\n  Fullscreen=NO  \r\nSIZE=720p   # the window\n",
         false,
         DisplaySize{1280, 720},
         std::nullopt,
         {}},
        {"ask is the question", "fullscreen = ask\n", std::nullopt, std::nullopt, std::nullopt, {}},
        {"a later line wins",
         "fullscreen = yes\ndisplay = 2\nfullscreen = no\ndisplay = 0\n",
         false,
         std::nullopt,
         0,
         {}},
        {"nonsense, line by line",
         "fullscreen = maybe\nsize = huge\ndisplay = left\nwidth = 1280\n[tannix]\ndisplay = -1\nsize = "
         "1280x\n",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {
             "t.ini line 1: fullscreen 'maybe' is not yes, no or ask; the start-up question is asked",
             "t.ini line 2: size 'huge' is not WIDTHxHEIGHT (such as 1280x720) nor 720p, 1080p, 1440p or "
             "2160p; "
             "the window takes plugin.ini's size",
             "t.ini line 3: display 'left' is not a display's number (tannix --list-displays names them); "
             "the "
             "first display, 0, is used",
             "t.ini line 4: 'width' is not a setting of the player (fullscreen, size and display are); "
             "passed "
             "over",
             "t.ini line 5: '[tannix]' is not NAME = VALUE; passed over",
             "t.ini line 6: display '-1' is not a display's number (tannix --list-displays names them); the "
             "first display, 0, is used",
             "t.ini line 7: size '1280x' is not WIDTHxHEIGHT (such as 1280x720) nor 720p, 1080p, 1440p or "
             "2160p; the window takes plugin.ini's size",
         }},
        {"a good setting after a bad one",
         "size = big\nsize = 800x600\n",
         std::nullopt,
         DisplaySize{800, 600},
         std::nullopt,
         {"t.ini line 1: size 'big' is not WIDTHxHEIGHT (such as 1280x720) nor 720p, 1080p, 1440p or 2160p; "
          "the "
          "window takes plugin.ini's size"}},
        {"a display number up to the largest int",
         "display = 2147483648\ndisplay = 2147483647\n",
         std::nullopt,
         std::nullopt,
         2147483647,
         {"t.ini line 1: display '2147483648' is not a display's number (tannix --list-displays names them); "
          "the first display, 0, is used"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream text(c.text);
        const SettingsRead read = readPlayerSettings(text, "t.ini");
        EXPECT_EQ(read.settings.fullscreen, c.fullscreen);
        EXPECT_EQ(read.settings.size, c.size);
        EXPECT_EQ(read.settings.display, c.display);
        EXPECT_EQ(read.notes, c.notes);
    }
}

// The folder does not exist, so opening the file must fail. That is an ordinary start for a player
// without settings, hence no note either.
TEST(PlayerSettings, NoFileIsNoSettingsAndNoNote) {
    const SettingsRead read = readPlayerSettingsFile(testing::TempDir() + "no-such-folder/tannix.ini");
    // The three are tested for presence, not value: a setting that held false or 0 would count as
    // set and fail this.
    EXPECT_FALSE(read.settings.fullscreen || read.settings.size || read.settings.display);
    EXPECT_TRUE(read.notes.empty());
}

// The first string of the pair is the configuration folder and wins when it is not empty.
// Otherwise the second, the home folder, is used with .config added.
TEST(PlayerSettings, BesidePluginIniInTheUsersFolder) {
    EXPECT_EQ(platform::userConfigFile({"/cfg", "/home/ann"}, "tannix.ini"), "/cfg/tannix/tannix.ini");
    EXPECT_EQ(platform::userConfigFile({"", "/home/ann"}, "tannix.ini"),
              "/home/ann/.config/tannix/tannix.ini");
}

TEST(PlayerSettings, TheCommandLineWinsOverTheFile) {
    // All three settings are given, so whatever an option leaves open must show the file's value.
    const PlayerSettings file = {true, DisplaySize{1280, 720}, 1};
    struct Case {
        std::vector<std::string> args;
        bool fullscreen;
        DisplaySize size;
        int display;
    };
    // The values to watch are false and 0: --windowed must beat the file's true, and --display 0
    // the file's 1. Filling in by truth instead of presence would take both for missing and put
    // the file's values back.
    const Case cases[] = {
        {{}, true, {1280, 720}, 1},
        {{"--windowed"}, false, {1280, 720}, 1},
        {{"--size", "640x480", "--display", "0"}, true, {640, 480}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // The options are parsed first and the file only fills the gaps after them; that order is
        // what lets the command line win.
        PlayerOptions options = parseOptions(c.args).options;
        fillFromSettings(options, file);
        EXPECT_EQ(options.fullscreen, c.fullscreen);
        EXPECT_EQ(options.size, c.size);
        EXPECT_EQ(options.display, c.display);
    }
}

} // namespace
