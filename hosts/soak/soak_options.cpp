// soak_options.cpp — one pass over the arguments. Sizes below the plug-in's own widths are allowed here
// (unlike in tannix-render): a soak looks for leaks and errors, not pictures, and small frames keep it cheap.
#include "soak_options.h"

#include "scene/SceneRing.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Turns the command line into a SoakOptions, a request for help or one error message.
// parseSoakOptions walks the arguments once; takesValue tells it whether an option consumes the
// next argument, and takeValue checks that argument and stores it. Nothing is printed here: the
// first bad argument ends the pass and comes back as a value. The usage text repeats ranges and
// defaults that the code holds separately, so the two must be changed together.
const char soakUsage[] =
    "usage: tannix-soak [FILE] [options]\n"
    "Plays the ring through the plug-in offscreen under a virtual clock, the scenes changing by themselves,\n"
    "and checks after every frame for GL errors, changed matrix stack depths and non-finite matrices; at\n"
    "every scene change it prints the virtual time, the scene, the resident memory and the frames so far.\n"
    "Memory: the resident set (RSS), the same once the C heap has handed its free pages back (trimmed),\n"
    "the heap's live blocks (heap), the freed blocks it keeps (kept), the pages of mapped files (files)\n"
    "and the code compiled while running (code). The run fails when, where the first full ring ended, a\n"
    "later ring ends with more than 1024 KiB more trimmed.\n"
    "Without FILE it loops the built-in demo track.\n"
    "  --minutes M     virtual minutes to play (default: one ring; one hour with --hold)\n"
    "  --seconds S     the same in seconds\n"
    "  --size WxH      the view's size, 16x16 to 1600x1200 (default 640x480)\n"
    "  --fps N         frames per virtual second, 1 to 240 (default 30)\n"
    "  --hold N        go to ring position N and press H there: that scene for the whole run\n"
    "  --level NAME    a synthetic signal instead of music: silent, loud or beat\n"
    "  --data DIR      folder with plugin.ini and the Pelagor folder (default: beside this program)\n"
    "  --help          this text\n"
    "Exit status: 0 all well; 1 a check failed or the run was interrupted; 2 bad options or unreadable "
    "music.\n";

namespace {

// The whole text must be one number: "30" passes, "30x" and "" do not. errno is cleared first
// because strtod sets it on overflow but never resets it. strtod also accepts "inf" and "nan",
// hence the last test.
bool parseNumber(const char *text, double &value) {
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

// Tests the value, not its spelling, so "30.0" and "3e1" both pass as 30. Callers cast to int only
// after this has bounded the value.
bool wholeIn(double value, double low, double high) {
    return value >= low && value <= high && value == std::floor(value);
}

// Must list the same options as takeValue's branches: one listed only here would have its value
// swallowed without effect.
bool takesValue(const std::string &arg) {
    for (const char *option : {"--minutes", "--seconds", "--size", "--fps", "--hold", "--level", "--data"})
        if (arg == option)
            return true;
    return false;
}

std::optional<SoakOptionError> takeValue(SoakOptions &options, const std::string &arg, const char *value) {
    double number = 0;
    if (arg == "--minutes" || arg == "--seconds") {
        const double unit = arg == "--minutes" ? 60 : 1;
        // The limit applies after conversion to seconds: 10080 minutes is 604800 seconds, exactly
        // a week, and passes. Zero is refused because a stored 0 means that no length was given.
        if (!parseNumber(value, number) || number <= 0 || number * unit > 7 * 24 * 3600)
            return SoakOptionError{arg + " needs a positive number, a week at most"};
        options.seconds = number * unit;
    } else if (arg == "--fps") {
        if (!parseNumber(value, number) || !wholeIn(number, 1, 240))
            return SoakOptionError{"--fps needs a whole number from 1 to 240"};
        options.fps = int(number);
    } else if (arg == "--size") {
        int width = 0, height = 0;
        char extra = 0;
        // The trailing %c catches leftovers: "160x120" converts two items, "160x120p" three and
        // "160" one, so only the first is accepted.
        if (std::sscanf(value, "%dx%d%c", &width, &height, &extra) != 2 || width < 16 || height < 16 ||
            width > 1600 || height > 1200)
            return SoakOptionError{"--size needs WIDTHxHEIGHT from 16x16 to 1600x1200, for example 160x120"};
        options.width = width;
        options.height = height;
    } else if (arg == "--hold") {
        // Positions count from 1, which leaves 0 free to mean that no scene is held.
        const int ring = int(sceneRing().size());
        if (!parseNumber(value, number) || !wholeIn(number, 1, ring))
            return SoakOptionError{"--hold needs a ring position from 1 to " + std::to_string(ring)};
        options.hold = int(number);
    } else if (arg == "--level") {
        options.level = parseSyntheticSignal(value);
        if (!options.level)
            return SoakOptionError{"--level is one of silent, loud, beat"};
    } else if (arg == "--data") {
        options.dataDir = value;
    }
    return std::nullopt;
}

} // namespace

std::variant<SoakOptions, SoakHelp, SoakOptionError> parseSoakOptions(int argc, char **argv) {
    SoakOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return SoakHelp{};
        // A file whose name begins with a dash has to be given with a path, such as ./-a.
        if (arg.empty() || arg[0] != '-') {
            if (!options.input.empty())
                return SoakOptionError{"one music file at a time (" + options.input + ", " + arg + ")"};
            options.input = arg;
            continue;
        }
        if (!takesValue(arg))
            return SoakOptionError{"unknown option " + arg};
        if (i + 1 >= argc)
            return SoakOptionError{arg + " needs a value"};
        // The next argument is taken whatever it looks like, so "--seconds -5" reaches the range
        // check instead of being read as an option. A repeated option overwrites the earlier
        // value.
        if (auto error = takeValue(options, arg, argv[++i]))
            return *error;
    }
    // Checked after the loop, so the order of the file and --level does not matter.
    if (options.level && !options.input.empty())
        return SoakOptionError{"give a music file or --level, not both"};
    // Without --hold the 0 stays, standing for one ring, whose length is not known here.
    if (options.seconds == 0 && options.hold)
        options.seconds = 3600;
    return options;
}
