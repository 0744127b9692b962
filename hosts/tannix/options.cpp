// options.cpp — every option is checked here, before anything starts, so that a mistyped command line costs
// one line on stderr and never a half-opened window.
#include "options.h"

#include "scene/SceneRing.h"
#include "time_text.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <string_view>

// Turns the program's arguments into a checked PlayerOptions, or into the first error met and the
// words to report it. parseOptions walks the arguments once, takes the flags itself and hands
// options with a value to parseValue; rules between options are checked after the walk.
// describeOptionError and sceneSchedule work on the finished result, and the error has to be
// looked at first, since the options are half filled when there is one. The help text repeats
// figures held in code, such as 40 seconds a scene, and has to be changed along with them.
const char playerUsage[] =
    "Usage: tannix [options] [FILE...]\n"
    "Runs the Tannix visualisation in a window, following the music: the FILEs (WAV, FLAC, Ogg Vorbis, MP3,\n"
    "M4A, Opus, ...) played one after another through the sound device, or what the computer plays\n"
    "(--listen), or, with neither, the built-in demo track. The player ends when the music does.\n"
    "Files of one sample rate and channel count follow each other without a gap; where they differ, the\n"
    "sound device is opened anew, with a short gap. A file that cannot be read is named and passed over.\n"
    "\n"
    "  --shuffle           play the FILEs in a random order, each once per pass\n"
    "  --loop              play the FILEs again after the last (shuffled anew each pass with --shuffle)\n"
    "  --listen            visualise what the computer plays: the monitor of the default output where the\n"
    "                      sound server offers one, else the default capture device\n"
    "  --device NAME       listen to this capture device (its whole name, or a part only it has)\n"
    "  --list-devices      list the capture devices and end\n"
    "  --fullscreen        answer the start-up question with Yes: the whole display, at the desktop's\n"
    "                      own resolution, which the scenes are then drawn at\n"
    "  --windowed          answer the start-up question with No (without either: tannix.ini's fullscreen\n"
    "                      setting, else a dialog asks)\n"
    "  --display N         show on display N, windowed or fullscreen (0 is the first; see --list-displays)\n"
    "  --list-displays     list the displays, each with its number, name and resolution, and end\n"
    "  --data DIR          the folder with plugin.ini and the Pelagor pictures (default: see below)\n"
    "  --size WxH          the window's size instead of plugin.ini's: any width and height the GL driver\n"
    "                      can draw (1920x1080, 1080x1920, ...), or 720p, 1080p, 1440p, 2160p; fullscreen\n"
    "                      always covers the display at its own resolution\n"
    "  --scenes LIST       the scenes to show, in this order, and again from the start of the list when\n"
    "                      it is done: ring positions from 1 to 29 and ranges, such as 3,7,12-15; each\n"
    "                      stays --scene-seconds, counted from the first frame (default: the plug-in's\n"
    "                      own ring, 1 to 29, 40 seconds each)\n"
    "  --scene-seconds T   how long each scene is shown: seconds (20, 12.5) or m:ss (1:30); alone, for the\n"
    "                      whole ring in its order\n"
    "  --signal NAME       a synthetic signal instead of music, unheard: silent, loud or beat\n"
    "  --frames N          stop after N frames; such a run is unattended: message boxes other than the\n"
    "                      start-up question are written to stderr and take their safe answer (No, OK)\n"
    "  --max-fps N         at most N frames per second; 0 for no cap at all (without it: the display's\n"
    "                      refresh rate, 60 where unknown, where the graphics driver does not keep to it)\n"
    "  --key FRAME:KEY     press KEY (an SDL key name: Escape, Right, H, F10, ...) in frame FRAME, from 1;\n"
    "                      may be repeated\n"
    "  --no-overlay        draw nothing over the picture: no notes of what changed, no table of keys\n"
    "  --help              show this text\n"
    "  --                  what follows are FILEs, even if they begin with '-'\n"
    "\n"
    "Keys: Right/Left next/previous scene, H hold, S freeze the level, F7/F8 gain, F9-F12 the analysed "
    "band,\n"
    "Space reset, Alt+Enter fullscreen on/off, F1 the keys on screen, Escape quit. With FILEs: N next file;\n"
    "P previous file within the first 3 seconds of a file, later the same file from its start. With\n"
    "--scenes, Right and Left move round the ring as ever and the list takes over again at its next change;\n"
    "H holds the scene shown, which then starts afresh at each change of the list.\n"
    "As each scene starts, a line on stdout names it with its ring position.\n"
    "\n"
    "The window title shows the file playing (or \"no signal\" when --listen has heard nothing for 3\n"
    "seconds), the scene's ring position and name, \"hold\" while H holds it, and the frames per second.\n"
    "Over the picture, for 2 seconds, the player names each scene as it starts and says what H, S, F7/F8,\n"
    "F9-F12 and Space have just changed (hold, the frozen level, the gain, the band's bins); F1 shows the\n"
    "keys. --no-overlay leaves all of that out.\n"
    "\n"
    "Examples:\n"
    "  tannix song.flac --size 1080p --fullscreen\n"
    "  tannix song.flac --size 1080x1920 --scenes 3,7,12-15 --scene-seconds 20\n"
    "\n"
    "Settings: tannix.ini in $XDG_CONFIG_HOME/tannix/ (~/.config/tannix/), one \"name = value\" a line:\n"
    "  fullscreen = yes | no | ask    the start-up question answered for good, or asked (the default)\n"
    "  size = WxH                     the window's size, as --size\n"
    "  display = N                    the display to show on, as --display\n"
    "The command line wins over the file. A setting of tannix.ini or plugin.ini that is not understood is\n"
    "named on stderr with what is used instead.\n"
    "\n"
    "Data: the Pelagor pictures and plugin.ini come from --data DIR when given; else from beside tannix "
    "when\n"
    "the Pelagor folder is there (a build folder); else from ../share/tannix beside tannix's folder (an\n"
    "installation). $XDG_CONFIG_HOME/tannix/plugin.ini (~/.config/tannix/plugin.ini), when it exists, is\n"
    "read instead of the data folder's plugin.ini, except with --data.\n"
    "\n"
    "Started other than from a terminal (from the desktop's menu, say), tannix also shows an error that\n"
    "ends it in a message box. Ctrl+C, SIGTERM and closing the start-up question end it at once, even while\n"
    "a dialog waits.\n";

// from_chars stops at the first character it cannot use, so the text is a number only when it
// stopped at the very end: "12" gives 12, while "12x" stops at the x and is refused. It takes no
// leading space or plus sign, and a number too large for a long comes back as an error instead of
// wrapping round.
std::optional<long> wholeNumber(std::string_view text, long highest) {
    long value = 0;
    const char *end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Both ends of the range are accepted: with a highest of 1000, 0 and 1000 pass while -1 and
    // 1001 do not.
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > highest)
        return std::nullopt;
    return value;
}

namespace {

// The result is stored before it is judged, so a refused size also clears one that an earlier
// --size had set; the error returned is what stops parseOptions from going on.
OptionError parseSize(std::string_view text, PlayerOptions &options) {
    options.size = parseDisplaySize(text);
    return options.size ? OptionError::none : OptionError::badSize;
}

OptionError parseKey(std::string_view text, PlayerOptions &options) {
    // The first colon divides the text, so a key whose name is itself a colon still works: "5::"
    // splits into frame 5 and the name ":".
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return OptionError::badKey;
    const auto frame = wholeNumber(text.substr(0, colon));
    // SDL wants a null-terminated name, which a string_view does not promise, hence the copy. With
    // "10:" the colon is the last character and substr gives an empty name, which the next line
    // turns into SDLK_UNKNOWN without asking SDL.
    const std::string name(text.substr(colon + 1));
    const SDL_Keycode key = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
    // Frames count from 1, so "0:H" is refused although wholeNumber takes the 0. Nothing is added
    // to the list until both halves have passed.
    if (!frame || *frame < 1 || key == SDLK_UNKNOWN)
        return OptionError::badKey;
    options.keys.push_back({*frame, key});
    return OptionError::none;
}

// Expects a name that takesValue has accepted. Repeating an option overwrites its earlier value,
// except --key, which adds to a list. Only --scenes writes to reason, because its error alone does
// not tell the user enough.
OptionError parseValue(std::string_view name, const std::string &value, PlayerOptions &options,
                       std::string &reason) {
    if (name == "--data") {
        std::error_code error;
        // The overload with an error_code does not throw: a path that is missing, unreadable or a
        // plain file comes back as false and is reported as no such folder.
        if (!std::filesystem::is_directory(value, error))
            return OptionError::noSuchFolder;
        options.dataDirectory = value;
        return OptionError::none;
    }
    if (name == "--size")
        return parseSize(value, options);
    if (name == "--scenes") {
        // The size of the ring is asked for here, so the highest position accepted follows the
        // scenes that exist and not a number written down twice.
        options.scenes = parseSceneList(value, int(sceneRing().size()), reason);
        return options.scenes ? OptionError::none : OptionError::badSceneList;
    }
    if (name == "--scene-seconds") {
        options.sceneSeconds = parseTime(value);
        // A length that parses can still be zero, which would give a scene no time on screen, so
        // it is refused like text that does not parse.
        return options.sceneSeconds && *options.sceneSeconds > 0 ? OptionError::none
                                                                 : OptionError::badSceneSeconds;
    }
    if (name == "--frames") {
        options.frames = wholeNumber(value);
        return options.frames ? OptionError::none : OptionError::badFrameCount;
    }
    if (name == "--max-fps") {
        // Zero is a valid value and differs from an absent one: 0 lifts the cap, while an empty
        // maxFps keeps to the display.
        options.maxFps = wholeNumber(value);
        return options.maxFps ? OptionError::none : OptionError::badFrameRate;
    }
    if (name == "--key")
        return parseKey(value, options);
    if (name == "--display") {
        // The limit of 1000 also keeps the narrowing to int below from losing anything: "1000"
        // passes and "1001" is a bad display.
        const std::optional<long> index = wholeNumber(value, 1000);
        if (!index)
            return OptionError::badDisplay;
        options.display = int(*index);
        return OptionError::none;
    }
    if (name == "--device") {
        options.device = value;
        // Naming a device means listening to it, and setting the flag here lets musicConflicts see
        // --device without a test of its own.
        options.listen = true;
        return OptionError::none;
    }
    if (name == "--signal") {
        const auto signal = parseSyntheticSignal(value);
        if (!signal)
            return OptionError::unknownSignal;
        options.signal = *signal;
        return OptionError::none;
    }
    return OptionError::unknownOption;
}

// Has to name the same options as parseValue. One named only there is refused as unknown before
// parseValue is called; one named only here takes its value and is then reported as unknown with
// that value as the detail.
bool takesValue(std::string_view name) {
    return name == "--data" || name == "--size" || name == "--frames" || name == "--max-fps" ||
           name == "--key" || name == "--signal" || name == "--device" || name == "--scenes" ||
           name == "--scene-seconds" || name == "--display";
}

// At most one kind of music.
bool musicConflicts(const PlayerOptions &options) {
    // Kinds are counted, not arguments: three FILEs count as 1, and --listen with --device counts
    // as 1, but a FILE with --signal beat makes 2 and is a conflict. A sum of 0 is allowed and
    // means the demo track.
    return int(!options.musicFiles.empty()) + int(options.listen) + int(options.signal.has_value()) > 1;
}

} // namespace

// Stops at the first error, so later arguments are not looked at. Flags are compared as whole
// arguments before any split at '=', so "--loop=1" matches none of them and ends as an unknown
// option.
ParsedOptions parseOptions(std::span<const std::string> args) {
    ParsedOptions parsed;
    PlayerOptions &options = parsed.options;
    // Fills the error into the shared result and returns a copy of it, so that each failure can be
    // a single return statement.
    auto failWith = [&](OptionError error, const std::string &detail) {
        parsed.error = error;
        parsed.detail = detail;
        return parsed;
    };

    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A lone "-" counts as a FILE and not as an option. After "--" everything lands here,
        // including a second "--".
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            options.musicFiles.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help ends the walk at once and skips the checks after the loop, so "--help --bogus"
        // shows the help; in "--bogus --help" the unknown option is met first and wins.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return parsed;
        }
        if (arg == "--shuffle" || arg == "--loop") {
            (arg == "--shuffle" ? options.shuffle : options.loop) = true;
            continue;
        }
        if (arg == "--no-overlay") {
            options.overlay = false;
            continue;
        }
        if (arg == "--listen" || arg == "--list-devices" || arg == "--list-displays") {
            (arg == "--listen"         ? options.listen
             : arg == "--list-devices" ? options.listDevices
                                       : options.listDisplays) = true;
            continue;
        }
        if (arg == "--fullscreen" || arg == "--windowed") {
            const bool fullscreen = arg == "--fullscreen";
            // Giving the same answer twice is harmless; only the opposite one is an error. This
            // needs the optional, since a plain bool could not tell "not given" from --windowed.
            if (options.fullscreen && *options.fullscreen != fullscreen)
                return failWith(OptionError::conflictingStart, arg);
            options.fullscreen = fullscreen;
            continue;
        }
        // Both "--size 800x600" and "--size=800x600".
        const size_t equals = arg.find('=');
        // Without an '=' the position is npos and substr returns the whole argument. Only the
        // first '=' divides, so "--data=a=b" has the value "a=b".
        const std::string name = arg.substr(0, equals);
        if (!takesValue(name))
            return failWith(OptionError::unknownOption, arg);
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Moving i on keeps the value from being read again as an argument. It is taken
            // whatever it looks like: in "--size --loop" the text "--loop" becomes the size and is
            // refused as one.
            value = args[++i];
        } else {
            return failWith(OptionError::missingValue, arg);
        }
        if (const OptionError error = parseValue(name, value, options, parsed.reason);
            error != OptionError::none)
            return failWith(error, value);
    }
    // This waits until the loop is done because the kinds of music may come in any order.
    if (musicConflicts(options))
        return failWith(OptionError::conflictingMusic, "");
    // Listening has no files to order, so "--listen --loop" passes the check above and fails here.
    // With both flags given, the message names --shuffle.
    if ((options.shuffle || options.loop) && options.musicFiles.empty())
        return failWith(OptionError::orderWithoutFiles, options.shuffle ? "--shuffle" : "--loop");
    return parsed;
}

std::string describeOptionError(const ParsedOptions &parsed) {
    const std::string quoted = "'" + parsed.detail + "'";
    // There is no default case, so that a compiler warning on switches can point out a new
    // OptionError without a message; the return after the switch covers a value outside the
    // enumeration.
    switch (parsed.error) {
    case OptionError::none:
        return "";
    case OptionError::unknownOption:
        return "unknown option " + quoted;
    case OptionError::missingValue:
        return quoted + " needs a value";
    case OptionError::badSize:
        return "--size wants WIDTHxHEIGHT, such as 1920x1080, or 720p, 1080p, 1440p or 2160p, not " + quoted;
    case OptionError::badSceneList:
        // Joins the list as typed with the reason that parseValue passed back.
        return "--scenes " + parsed.detail + ": " + parsed.reason;
    case OptionError::badSceneSeconds:
        return "--scene-seconds wants a length above 0, in seconds (20, 12.5) or m:ss (1:30), not " + quoted;
    case OptionError::badFrameCount:
        return "--frames wants a whole number, not " + quoted;
    case OptionError::badFrameRate:
        return "--max-fps wants a whole number of frames per second, 0 for no cap, not " + quoted;
    case OptionError::badKey:
        return "--key wants FRAME:KEY, a frame from 1 and an SDL key name such as Escape, Right or F10, "
               "not " +
               quoted;
    case OptionError::badDisplay:
        return "--display wants a display's number from 0 (tannix --list-displays names them), not " + quoted;
    case OptionError::unknownSignal:
        return "--signal wants silent, loud or beat, not " + quoted;
    case OptionError::conflictingStart:
        return "--fullscreen and --windowed cannot both be given";
    case OptionError::conflictingMusic:
        return "give one kind of music: FILEs, --listen (or --device) or --signal";
    case OptionError::orderWithoutFiles:
        // Here the detail is the option's own name, set by parseOptions, so it stands without
        // quotes.
        return parsed.detail + " orders the FILEs to play; give one or more";
    case OptionError::noSuchFolder:
        return "--data: no such folder " + quoted;
    }
    return "";
}

// Either option alone is enough for a schedule, and the other half is filled in: "--scene-seconds
// 20" shows the whole ring at 20 seconds each, and "--scenes 3,7" shows those two at 40 seconds
// each.
std::optional<SceneSchedule> sceneSchedule(const PlayerOptions &options) {
    if (!options.scenes && !options.sceneSeconds)
        return std::nullopt;
    SceneSchedule schedule;
    schedule.positions = options.scenes ? *options.scenes : ringFrom(1, int(sceneRing().size()));
    schedule.secondsEach = options.sceneSeconds.value_or(40.0);
    return schedule;
}
