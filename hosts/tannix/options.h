// options.h — the command line of the desktop player. Parsing only: nothing here starts SDL or the plug-in,
// so that every rule can be checked without a display.
#pragma once

#include "display_size.h"
#include "scene_schedule.h"
#include "synthetic_signal.h"

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

// A key pushed as a press before the given frame (counted from 1) and released before the next one, so that
// the plug-in sees it down in exactly that frame.
struct KeyInjection {
    long frame;
    SDL_Keycode key;
};

struct PlayerOptions {
    std::optional<bool> fullscreen; // the answer to the start-up question; asked in a dialog when absent
    std::optional<std::string> dataDirectory;
    std::optional<DisplaySize> size;
    std::optional<int> display; // SDL's index of the display to show on, from 0
    // The host's schedule of scenes (--scenes, --scene-seconds); with neither the plug-in runs its own ring.
    std::optional<std::vector<int>> scenes;
    std::optional<double> sceneSeconds;
    std::optional<long> frames; // a frame limit makes the run unattended: no dialogs wait for a person
    std::optional<long> maxFps; // frames per second at most, 0 for no cap; none keeps to the display
    std::vector<KeyInjection> keys;
    bool overlay =
        true; // the notes and the table of keys drawn over the picture; --no-overlay leaves them out
    // The music: files, what the computer plays (--listen, --device), a synthetic signal, or, with none of
    // these, the built-in demo track.
    std::vector<std::string> musicFiles; // in the order given
    bool shuffle = false;                // files in a random order, a new one each pass
    bool loop = false;                   // the files again after the last, until the player is ended
    bool listen = false;
    std::optional<std::string> device; // implies listen
    std::optional<SyntheticSignal> signal;
    bool listDevices = false;
    bool listDisplays = false;
    bool help = false;
};

enum class OptionError {
    none,
    unknownOption,
    missingValue,
    badSize,         // neither WIDTHxHEIGHT with two positive whole numbers nor a size's name
    badSceneList,    // not ring positions and ranges of them, from 1 to the ring's size
    badSceneSeconds, // not a length above 0 in seconds or m:ss
    badFrameCount,   // not a whole number of at least 0
    badFrameRate,    // --max-fps: not a whole number of at least 0
    badKey,          // not FRAME:KEY with a frame of at least 1 and a key name SDL knows
    badDisplay,      // --display: not a whole number of at least 0
    unknownSignal,
    conflictingStart,  // both --fullscreen and --windowed
    conflictingMusic,  // more than one of FILE, --listen/--device and --signal
    orderWithoutFiles, // --shuffle or --loop without a FILE
    noSuchFolder,
};

struct ParsedOptions {
    PlayerOptions options;
    OptionError error = OptionError::none;
    std::string detail; // the argument at fault
    std::string reason; // what is wrong with it, where the error's name does not say
};

// The arguments after the program name.
ParsedOptions parseOptions(std::span<const std::string> args);

// One line for the user, without the program name.
std::string describeOptionError(const ParsedOptions &parsed);

// The schedule the options ask for; none where the plug-in is left to run its own ring.
std::optional<SceneSchedule> sceneSchedule(const PlayerOptions &options);

// The whole text as a number from 0 on, and up to `highest`, as the command line and the settings file take
// counts; none else.
std::optional<long> wholeNumber(std::string_view text, long highest = std::numeric_limits<long>::max());

extern const char playerUsage[];
