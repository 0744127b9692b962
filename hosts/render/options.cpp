// options.cpp — one pass over the arguments, then the checks that need more than one of them.
#include "options.h"

#include "plugin/display.h"
#include "scene/SceneRing.h"
#include "video_writer.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char renderUsage[] =
    "usage: tannix-render [FILE] -o OUT.mp4 [options]\n"
    "       tannix-render [FILE] --frames DIR [options]\n"
    "       tannix-render [FILE] --contact-sheet SHEET.png [options]\n"
    "Renders the visualisation of a music file offscreen, frame by frame, with the sound: WAV, FLAC, Ogg\n"
    "Vorbis and Opus, MP3, M4A (AAC, ALAC), WMA, APE, WavPack, the sound of a video file, of any length.\n"
    "Without FILE it plays the built-in demo track (90 seconds).\n"
    "  -o, --output OUT.mp4    a video, H.264 and AAC in MP4 (needs the ffmpeg program)\n"
    "  --frames DIR            every frame as DIR/frame_NNNNN.png (also with -o)\n"
    "  --contact-sheet FILE    one picture of every scene of the ring, each shown after --duration seconds\n"
    "                          of the music from --start; without --start each scene is played from a\n"
    "                          quiet, a middling and a loud moment (10, 17 and 26 s into the demo track, a\n"
    "                          fifth, a third and half way into FILE) and the picture with most to see kept\n"
    "  --start S               where in the music to begin, in seconds (default 0)\n"
    "  --duration S            seconds to render (default: to the end of the music, 3 with --signal;\n"
    "                          for the contact sheet, per scene, default 3)\n"
    "  --seconds S             the same as --duration\n"
    "  --fps N                 frames per second, 1 to 240 (default 30)\n"
    "  --size WxH              display size; the plug-in's widths only: 640, 800, 1024, 1280 or 1600\n"
    "                          (default: plugin.ini, else 1024x768)\n"
    "  --scene N               begin at ring position N: Right is pressed N-1 times before the first frame\n"
    "  --next-every S          press Right every S seconds of the rendered music, on to the next scene\n"
    "  --signal NAME           a synthetic signal instead of music: silent, loud or beat (a silent video)\n"
    "  --preset NAME           the encoder's speed against the video's size, at the same quality: one of\n"
    "                          ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow\n"
    "                          (default veryfast; ultrafast renders soonest, the slower ones make smaller "
    "files)\n"
    "  --data DIR              folder with plugin.ini and the Pelagor folder (default: see below)\n"
    "  --quiet                 no progress bar (there is none when stderr is not a terminal)\n"
    "  --help                  this text\n"
    "Data: the Pelagor folder and plugin.ini come from --data DIR when given; else from beside this program\n"
    "when the Pelagor folder is there (a build folder); else from ../share/tannix beside this program's\n"
    "folder (an installation). Settings: $XDG_CONFIG_HOME/tannix/plugin.ini (~/.config/tannix/plugin.ini),\n"
    "when it exists, is read instead of the data folder's plugin.ini, except with --data.\n"
    "The same options give the same frames, byte for byte. Outputs appear only when complete.\n"
    "Exit status: 0 done; 1 rendering or video encoding failed; 2 bad options or unreadable music, or music\n"
    "that stops decoding part way (rendered to its end all the same, silent after the line that says "
    "where).\n";

namespace {

bool parseNumber(const char *text, double &value) {
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

bool takesValue(const std::string &arg) {
    for (const char *option :
         {"-o", "--output", "--frames", "--contact-sheet", "--start", "--duration", "--seconds", "--fps",
          "--size", "--scene", "--next-every", "--signal", "--data", "--preset"})
        if (arg == option)
            return true;
    return false;
}

bool acceptedWidth(int width) {
    for (int accepted : acceptedWidths)
        if (width == accepted)
            return true;
    return false;
}

} // namespace

std::variant<Options, HelpRequested, OptionError> parseOptions(int argc, char **argv) {
    Options options;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            if (!options.input.empty())
                return OptionError{"one music file at a time (" + options.input + ", " + arg + ")"};
            options.input = arg;
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
            return HelpRequested{};
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (!takesValue(arg))
            return OptionError{"unknown option " + arg};
        if (i + 1 >= argc)
            return OptionError{arg + " needs a value"};
        const char *value = argv[++i];
        double number = 0;
        if (arg == "-o" || arg == "--output") {
            options.video = value;
        } else if (arg == "--frames") {
            options.framesDir = value;
        } else if (arg == "--contact-sheet") {
            options.contactSheet = value;
        } else if (arg == "--start") {
            if (!parseNumber(value, number) || number < 0 || number > 24 * 3600)
                return OptionError{"--start needs a number of seconds, 0 or more"};
            options.start = number;
        } else if (arg == "--duration" || arg == "--seconds") {
            if (!parseNumber(value, number) || number <= 0 || number > 24 * 3600)
                return OptionError{arg + " needs a positive number of seconds"};
            options.duration = number;
        } else if (arg == "--fps") {
            if (!parseNumber(value, number) || number < 1 || number > 240 || number != std::floor(number))
                return OptionError{"--fps needs a whole number from 1 to 240"};
            options.fps = int(number);
        } else if (arg == "--size") {
            int width = 0, height = 0;
            char extra = 0;
            if (std::sscanf(value, "%dx%d%c", &width, &height, &extra) != 2 || height <= 0 ||
                height > largestHeight)
                return OptionError{"--size needs WIDTHxHEIGHT, for example 1280x720"};
            if (!acceptedWidth(width))
                return OptionError{"--size: the plug-in's widths are 640, 800, 1024, 1280 and 1600"};
            options.size = {width, height};
        } else if (arg == "--scene") {
            const int ring = int(sceneRing().size());
            if (!parseNumber(value, number) || number < 1 || number > ring || number != std::floor(number))
                return OptionError{"--scene needs a ring position from 1 to " + std::to_string(ring)};
            options.scene = int(number);
        } else if (arg == "--next-every") {
            if (!parseNumber(value, number) || number <= 0 || number > 24 * 3600)
                return OptionError{"--next-every needs a positive number of seconds"};
            options.nextEvery = number;
        } else if (arg == "--signal") {
            options.signal = parseSyntheticSignal(value);
            if (!options.signal)
                return OptionError{"--signal is one of silent, loud, beat"};
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--preset") {
            if (std::find(std::begin(x264Presets), std::end(x264Presets), std::string_view(value)) ==
                std::end(x264Presets))
                return OptionError{"--preset is one of ultrafast, superfast, veryfast, faster, fast, medium, "
                                   "slow, slower, veryslow"};
            options.preset = value;
        }
    }

    const bool sequence = !options.video.empty() || !options.framesDir.empty();
    if (sequence == !options.contactSheet.empty())
        return OptionError{sequence ? "--contact-sheet goes alone, without -o or --frames"
                                    : "give -o OUT.mp4, --frames DIR or --contact-sheet FILE"};
    if (!options.contactSheet.empty() && options.scene != 1)
        return OptionError{"--scene does not go with --contact-sheet, which shows every scene"};
    if (!options.contactSheet.empty() && options.nextEvery)
        return OptionError{"--next-every does not go with --contact-sheet, which shows every scene"};
    if (options.signal && !options.input.empty())
        return OptionError{"give a music file or --signal, not both"};
    return options;
}
