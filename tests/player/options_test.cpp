// options_test.cpp — the player's command line: what it accepts, and the named error for each mistake.
#include "options.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The list holds the arguments alone, without a program name in front: in the cases below the
// first string is already an option or a file.
ParsedOptions parse(const std::vector<std::string> &args) { return parseOptions(args); }

// Most of these fields are optional, so EXPECT_FALSE asks whether a value is present, not whether
// it is zero. An option left out has to stay distinguishable from one given as 0.
TEST(PlayerOptions, WithoutArgumentsTheStartIsAskedAndTheDemoTrackPlays) {
    const ParsedOptions parsed = parse({});
    EXPECT_EQ(parsed.error, OptionError::none);
    EXPECT_FALSE(parsed.options.fullscreen);
    EXPECT_FALSE(parsed.options.frames);
    EXPECT_FALSE(parsed.options.maxFps);
    EXPECT_FALSE(parsed.options.size);
    EXPECT_FALSE(parsed.options.scenes);
    EXPECT_FALSE(parsed.options.sceneSeconds);
    EXPECT_FALSE(sceneSchedule(parsed.options)) << "the plug-in runs its own ring";
    EXPECT_TRUE(parsed.options.musicFiles.empty());
    EXPECT_FALSE(parsed.options.shuffle);
    EXPECT_FALSE(parsed.options.loop);
    EXPECT_FALSE(parsed.options.listen);
    EXPECT_FALSE(parsed.options.signal);
    EXPECT_TRUE(parsed.options.overlay);
}

// Music comes from files or from listening. Naming a device is enough to turn listening on, which
// is why the case with --device alone expects listen to be true. After a bare "--" an argument is
// a file even when it begins with a dash.
TEST(PlayerOptions, OneKindOfMusic) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        bool listen;
        std::optional<std::string> device;
    };
    const Case cases[] = {
        {{"song.flac", "--windowed"}, {"song.flac"}, false, std::nullopt},
        {{"--windowed", "--", "-odd name.wav"}, {"-odd name.wav"}, false, std::nullopt},
        {{"--listen"}, {}, true, std::nullopt},
        {{"--device", "USB"}, {}, true, "USB"},
        {{"--listen", "--device=Monitor of Speakers"}, {}, true, "Monitor of Speakers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front());
        const ParsedOptions parsed = parse(c.args);
        // ASSERT leaves the whole test at the first case that fails to parse, with the parser's
        // own message, so the fields of a failed parse are not compared.
        ASSERT_EQ(parsed.error, OptionError::none) << describeOptionError(parsed);
        EXPECT_EQ(parsed.options.musicFiles, c.files);
        EXPECT_EQ(parsed.options.listen, c.listen);
        EXPECT_EQ(parsed.options.device, c.device);
    }
    EXPECT_TRUE(parse({"--list-devices"}).options.listDevices);
    EXPECT_TRUE(parse({"--list-displays"}).options.listDisplays);
}

// Shuffling is only recorded as a flag here: musicFiles keeps the order of the command line either
// way. A file named twice is kept twice, and options may stand between files.
TEST(PlayerOptions, FilesInTheOrderGivenShuffledOrLooped) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        bool shuffle;
        bool loop;
    };
    // In the second case --loop follows "--", so it becomes the third file and the loop flag stays
    // false.
    const Case cases[] = {
        {{"c.wav", "a.flac", "b.mp3"}, {"c.wav", "a.flac", "b.mp3"}, false, false},
        {{"a.wav", "--windowed", "b.wav", "--", "--loop"}, {"a.wav", "b.wav", "--loop"}, false, false},
        {{"--shuffle", "a.wav", "b.wav"}, {"a.wav", "b.wav"}, true, false},
        {{"a.wav", "--loop"}, {"a.wav"}, false, true},
        {{"--loop", "--shuffle", "a.wav", "a.wav"}, {"a.wav", "a.wav"}, true, true},
    };
    for (const Case &c : cases) {
        // Prints the whole argument list, because two cases begin with the same a.wav and the
        // first argument would not tell them apart.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedOptions parsed = parse(c.args);
        ASSERT_EQ(parsed.error, OptionError::none) << describeOptionError(parsed);
        EXPECT_EQ(parsed.options.musicFiles, c.files);
        EXPECT_EQ(parsed.options.shuffle, c.shuffle);
        EXPECT_EQ(parsed.options.loop, c.loop);
    }
}

TEST(PlayerOptions, EveryOptionInBothSpellings) {
    // The folder has to exist: a --data path that does not is refused with noSuchFolder, as the
    // table of mistakes expects.
    const std::string folder = testing::TempDir();
    const ParsedOptions parsed =
        parse({"--windowed", "--size", "1080x1920", "--frames=30", "--key", "5:Escape", "--key=6:f10",
               "--signal", "loud", "--data=" + folder, "--scenes", "3,7,12-14", "--scene-seconds=1:30",
               "--no-overlay", "--display", "1"});
    ASSERT_EQ(parsed.error, OptionError::none) << describeOptionError(parsed);
    const PlayerOptions &o = parsed.options;
    EXPECT_EQ(o.fullscreen, false);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(o.size, (DisplaySize{1080, 1920}));
    // A range includes both its ends, so 12-14 adds 12, 13 and 14 after the single positions 3 and
    // 7.
    EXPECT_EQ(o.scenes, (std::vector<int>{3, 7, 12, 13, 14}));
    // Minutes and seconds: 1:30 is 1 * 60 + 30 = 90.
    EXPECT_EQ(o.sceneSeconds, 90.0);
    EXPECT_EQ(o.frames, 30);
    // Must be an ASSERT, since indexing keys[0] and keys[1] below is undefined if fewer were
    // parsed.
    ASSERT_EQ(o.keys.size(), 2u);
    EXPECT_EQ(o.keys[0].frame, 5);
    EXPECT_EQ(o.keys[0].key, SDLK_ESCAPE);
    EXPECT_EQ(o.keys[1].frame, 6);
    // The argument spells the key f10 in lower case, so key names are matched without regard to
    // case here.
    EXPECT_EQ(o.keys[1].key, SDLK_F10);
    EXPECT_EQ(o.signal, SyntheticSignal::loud);
    EXPECT_EQ(o.dataDirectory, folder);
    EXPECT_FALSE(o.overlay);
    EXPECT_EQ(o.display, 1);
    EXPECT_EQ(parse({"--display=0"}).options.display, 0);
    // 1000 is the highest display number accepted; 1001 appears among the mistakes as badDisplay.
    EXPECT_EQ(parse({"--display=1000"}).options.display, 1000);
}

// Either option alone steers the ring from the host: a list keeps 40 seconds a scene, a length keeps the
// ring's own order.
TEST(PlayerOptions, EitherSceneOptionMakesASchedule) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> positions;
        double secondsEach;
    };
    // A range may run downwards: 29-27 gives 29, 28, 27, and the 2 follows in the order written.
    // Without a list the schedule holds positions 1 to 29, the same upper limit that makes 30 a
    // badSceneList below.
    const Case cases[] = {
        {{"--scenes", "29-27,2"}, {29, 28, 27, 2}, 40.0},
        {{"--scene-seconds", "2.5"},
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
         2.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedOptions parsed = parse(c.args);
        ASSERT_EQ(parsed.error, OptionError::none) << describeOptionError(parsed);
        const std::optional<SceneSchedule> schedule = sceneSchedule(parsed.options);
        // Stops before the arrow operator below, which is undefined on an empty optional.
        ASSERT_TRUE(schedule);
        EXPECT_EQ(schedule->positions, c.positions);
        EXPECT_EQ(schedule->secondsEach, c.secondsEach);
    }
}

// A cap of 0 is a value of its own. In the frame pacer's tests a pacer given 0 never waits, while
// one given no cap holds an unsynced 64 Hz display to 64 frames a second.
TEST(PlayerOptions, AFrameRateCapOrNone) {
    struct Case {
        std::vector<std::string> args;
        long maxFps;
    };
    // When the option is repeated the last one counts: 30 and then 0 leaves 0.
    const Case cases[] = {
        {{"--max-fps", "20"}, 20},
        {{"--max-fps=144"}, 144},
        {{"--max-fps", "0"}, 0},
        {{"--max-fps", "30", "--max-fps", "0"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedOptions parsed = parse(c.args);
        ASSERT_EQ(parsed.error, OptionError::none) << describeOptionError(parsed);
        // An empty optional never equals a number, so the cases expecting 0 also prove that the
        // cap was set.
        EXPECT_EQ(parsed.options.maxFps, c.maxFps);
    }
}

// Arguments are read from left to right. An unknown option before --help is still reported, while
// one after it is never reached.
TEST(PlayerOptions, HelpEndsTheParsingWhereItStands) {
    EXPECT_EQ(parse({"--bogus", "--help"}).error, OptionError::unknownOption);
    EXPECT_TRUE(parse({"--help", "--bogus"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
}

// An option with nothing after it gives missingValue, but "--max-fps=" does have a value, an empty
// one, and gives badFrameRate. A value with a leading dash, as in "--frames -1", is still taken as
// the value and then refused as a bad number.
TEST(PlayerOptions, EachMistakeIsNamed) {
    struct Case {
        std::vector<std::string> args;
        OptionError error;
    };
    // A switch that takes no value is unknown when given one, as in --windowed=yes. Shuffle and
    // loop need files to act on, so listening or a synthetic signal does not satisfy them. Frames
    // for --key count from 1, which makes 0:Escape a badKey.
    const Case cases[] = {
        {{"--bogus"}, OptionError::unknownOption},
        {{"-x"}, OptionError::unknownOption},
        {{"a.wav", "--listen"}, OptionError::conflictingMusic},
        {{"a.wav", "b.wav", "--signal", "beat"}, OptionError::conflictingMusic},
        {{"--shuffle"}, OptionError::orderWithoutFiles},
        {{"--loop", "--listen"}, OptionError::orderWithoutFiles},
        {{"--loop", "--signal", "loud"}, OptionError::orderWithoutFiles},
        {{"--device", "USB", "a.wav"}, OptionError::conflictingMusic},
        {{"--signal", "loud", "--listen"}, OptionError::conflictingMusic},
        {{"--device"}, OptionError::missingValue},
        {{"--windowed=yes"}, OptionError::unknownOption},
        {{"--size"}, OptionError::missingValue},
        {{"--frames"}, OptionError::missingValue},
        {{"--size", "800"}, OptionError::badSize},
        {{"--size", "800x"}, OptionError::badSize},
        {{"--size", "x600"}, OptionError::badSize},
        {{"--size", "800x0"}, OptionError::badSize},
        {{"--size", "800x-600"}, OptionError::badSize},
        {{"--size", "800x600x2"}, OptionError::badSize},
        {{"--size", "0x480"}, OptionError::badSize},
        {{"--size", "4k"}, OptionError::badSize},
        {{"--scenes"}, OptionError::missingValue},
        {{"--scenes", "3,30"}, OptionError::badSceneList},
        {{"--scenes", "3,,7"}, OptionError::badSceneList},
        {{"--scenes", "three"}, OptionError::badSceneList},
        {{"--scene-seconds", "0"}, OptionError::badSceneSeconds},
        {{"--scene-seconds", "1:75"}, OptionError::badSceneSeconds},
        {{"--scene-seconds", "-5"}, OptionError::badSceneSeconds},
        {{"--frames", "ten"}, OptionError::badFrameCount},
        {{"--frames", "-1"}, OptionError::badFrameCount},
        {{"--frames", "12abc"}, OptionError::badFrameCount},
        {{"--frames", "99999999999999999999999"}, OptionError::badFrameCount},
        {{"--max-fps"}, OptionError::missingValue},
        {{"--max-fps", "sixty"}, OptionError::badFrameRate},
        {{"--max-fps", "-1"}, OptionError::badFrameRate},
        {{"--max-fps", "29.97"}, OptionError::badFrameRate},
        {{"--max-fps="}, OptionError::badFrameRate},
        {{"--max-fps", "99999999999999999999999"}, OptionError::badFrameRate},
        {{"--key", "Escape"}, OptionError::badKey},
        {{"--key", "0:Escape"}, OptionError::badKey},
        {{"--key", "x:Escape"}, OptionError::badKey},
        {{"--key", "5:"}, OptionError::badKey},
        {{"--key", "5:NoSuchKey"}, OptionError::badKey},
        {{"--signal", "noise"}, OptionError::unknownSignal},
        {{"--fullscreen", "--windowed"}, OptionError::conflictingStart},
        {{"--display"}, OptionError::missingValue},
        {{"--display", "left"}, OptionError::badDisplay},
        {{"--display", "-1"}, OptionError::badDisplay},
        {{"--display", "1.5"}, OptionError::badDisplay},
        {{"--display", "1001"}, OptionError::badDisplay},
        {{"--data", "/nonexistent/tannix-data"}, OptionError::noSuchFolder},
    };
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &arg : c.args)
            line += arg + ' ';
        SCOPED_TRACE(line);
        const ParsedOptions parsed = parse(c.args);
        // EXPECT rather than ASSERT, so one wrong case does not hide the results of those after
        // it.
        EXPECT_EQ(parsed.error, c.error);
        // Each error in the table must also have a description, so a new OptionError added here
        // without its text fails on the empty message.
        const std::string message = describeOptionError(parsed);
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line on stderr";
    }
}

} // namespace
