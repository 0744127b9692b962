// options.cpp — one pass over the arguments, then the checks that need more than one of them.
#include "options.h"

#include "scene/SceneRing.h"
#include "time_text.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Turns the argument vector into an Options value and works out from it the scene schedule, the
// frame count, the video format and the arguments of a child job. parseOptions first judges each
// value alone as it comes, then compares the options with each other; the later checks lean on the
// earlier ones, which settle whether -o is a folder and fill in start and duration from the end.
// Options not given stay empty, and sceneSchedule, framesOfMusic and videoFormat supply the
// defaults when they are called. jobArguments goes the other way and writes an Options back as
// text that parseOptions reads again in the child.
const char renderUsage[] =
    "usage: tannix-render [FILE] -o OUT.mp4|.mkv|.mov|.webm [options]\n"
    "       tannix-render FILE|FOLDER... -o DIR/ [options]\n"
    "       tannix-render [FILE] --frames DIR [options]\n"
    "       tannix-render [FILE] --contact-sheet SHEET.png [options]\n"
    "Renders the visualisation of a music file offscreen, frame by frame, with the sound: WAV, FLAC, Ogg\n"
    "Vorbis and Opus, MP3, M4A (AAC, ALAC), WMA, APE, WavPack, the sound of a video file, of any length.\n"
    "Without FILE it plays the built-in demo track (90 seconds).\n"
    "  -o, --output OUT        a video (needs the ffmpeg program), with a chapter for each scene shown; its\n"
    "                          extension chooses the container: .mp4, .mkv, .mov or .webm. A name that\n"
    "                          ends in / or is a folder takes a video of each music file given, below\n"
    "  --codec NAME            the picture's codec (default h264; vp9 in .webm, which holds no H.264):\n"
    "                            h264    H.264, in .mp4 .mkv .mov        hevc  HEVC, in .mp4 .mkv .mov\n"
    "                            av1     AV1, in .mp4 .mkv .webm         vp9   VP9, in .mp4 .mkv .webm\n"
    "                            prores  ProRes 422 HQ, 10 bits, with PCM sound in .mov, FLAC in .mkv\n"
    "                            ffv1    FFV1, lossless RGB, with FLAC sound in .mkv, PCM in .mov\n"
    "                          the sound is AAC, Opus in .webm, and lossless beside ProRes and FFV1\n"
    "  --quality N             lower is better: the CRF of H.264 and HEVC (0-51), AV1 and VP9 (0-63),\n"
    "                          ProRes' quantiser (1-31); defaults that look alike: H.264 18, HEVC 19, AV1\n"
    "                          27, VP9 30, ProRes its profile's own rate. FFV1 is lossless and takes none\n"
    "  --preset NAME           the encoder's speed against the video's size, at the same quality: one of\n"
    "                          ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow\n"
    "                          (default veryfast; ultrafast renders soonest, the slower ones make smaller\n"
    "                          files); HEVC takes the same names, AV1 and VP9 as the speeds of their own\n"
    "                          scales; ProRes and FFV1 have none\n"
    "  --frames DIR            every frame as DIR/frame_NNNNN.png (also with -o), in a new or empty folder\n"
    "  --contact-sheet FILE    one picture of every scene of the ring, each shown after --duration seconds\n"
    "                          of the music from --start; without --start each scene is played from a\n"
    "                          quiet, a middling and a loud moment (10, 17 and 26 s into the demo track, a\n"
    "                          fifth, a third and half way into FILE) and the picture with most to see kept\n"
    "  --start T               where in the music to begin (default 0)\n"
    "  --duration T            how long to render (default: to the end of the music, 3 s with --signal;\n"
    "                          for the contact sheet, per scene, default 3)\n"
    "  --seconds T             the same as --duration\n"
    "  --end T                 where in the music to stop; give any two of --start, --duration and --end\n"
    "                          (all three only when they agree)\n"
    "                          Times are seconds (95, 12.5) or minutes and seconds (1:35, 1:02:03, 1:35.5).\n"
    "  --fps N                 frames per second, 1 to 240, or 23.976, 29.97 or 59.94 (exactly 24000,\n"
    "                          30000 and 60000 frames in 1001 seconds) (default 30)\n"
    "  --size WxH              display size: any width and height the GL driver can draw, such as "
    "1920x1080,\n"
    "                          1080x1920 or 2048x2048, or one of 720p, 1080p, 1440p, 2160p; a video needs\n"
    "                          both sides even but in FFV1 (default: plugin.ini, else 1024x768)\n"
    "  --scenes LIST           the scenes to show, in this order, and again from the start of the list when\n"
    "                          it is done: ring positions from 1 to 29 and ranges, such as 3,7,12-15\n"
    "                          (default: the whole ring, 1-29)\n"
    "  --scene-seconds T       how long each scene of the list is shown (default 40). The list runs from "
    "the\n"
    "                          beginning of the music: with --start the render begins in the scene the\n"
    "                          list is on at that moment, and a scene never restarts before its time is up\n"
    "  --scene N               the ring from position N on: the same as --scenes N-29,1-(N-1)\n"
    "  --next-every T          the same as --scene-seconds\n"
    "  --signal NAME           a synthetic signal instead of music: silent, loud or beat (a silent video)\n"
    "  --data DIR              folder with plugin.ini and the Pelagor folder (default: see below)\n"
    "  --quiet                 no progress bar (there is none when stderr is not a terminal)\n"
    "  --help                  this text\n"
    "A folder of videos: -o DIR/ with music files, or folders of them (their files in name order, those\n"
    "without music passed over), renders each FILE to DIR/<its name>.<ext>, a few at once, each by a job\n"
    "of this program; a video that is there already is complete, and is skipped:\n"
    "  --format EXT            the videos' container: mp4, mkv, mov or webm (default: the codec's own: mp4,\n"
    "                          webm for VP9, mov for ProRes, mkv for FFV1)\n"
    "  --jobs N                videos rendered at once (default: 2, or a job for every 3 cores from 6 on,\n"
    "                          counting the cores this program may run on)\n"
    "  --force                 render the videos that are there already again\n"
    "  --progress-fd N         (what a job is given) write 'DONE TOTAL' frame counts to descriptor N\n"
    "When done, it names the outputs and, for a video or frames, each scene shown with the moment of its\n"
    "first frame, counted from the first frame rendered; a folder of videos names each as it is made.\n"
    "Examples:\n"
    "  tannix-render song.flac -o song.mp4 --size 1080p --scenes 3,7,12-15 --scene-seconds 20\n"
    "  tannix-render song.flac -o chorus.mp4 --start 1:35 --end 2:10 --size 1080x1920 --scenes 13\n"
    "  tannix-render song.flac -o master.mov --codec prores --size 1080p --fps 29.97\n"
    "  tannix-render song.flac -o song.webm --codec av1 --quality 32\n"
    "  tannix-render album/ -o videos/ --size 1080p --jobs 2\n"
    "  tannix-render --frames out/frames --size 2048x2048 --duration 5 --scene 17\n"
    "Data: the Pelagor folder and plugin.ini come from --data DIR when given; else from beside this program\n"
    "when the Pelagor folder is there (a build folder); else from ../share/tannix beside this program's\n"
    "folder (an installation). Settings: $XDG_CONFIG_HOME/tannix/plugin.ini (~/.config/tannix/plugin.ini),\n"
    "when it exists, is read instead of the data folder's plugin.ini, except with --data.\n"
    "The same options give the same frames, byte for byte. Outputs appear only when complete, and never\n"
    "replace the music file itself, whatever name or link leads to it; SIGINT, SIGTERM and SIGHUP end the\n"
    "run with nothing left behind.\n"
    "Exit status: 0 done; 1 rendering or video encoding failed (a folder of videos: any of them failed);\n"
    "2 bad options or unreadable music, or music that stops decoding part way (rendered to its end all the\n"
    "same, silent after the line that says where).\n";

namespace {

// The whole text has to be the number: end must have moved off the start (so "" fails) and stand
// on the closing zero (so "12x" fails). errno is cleared first because strtod sets it on overflow
// but does not reset it, and a stale value would refuse a good number. strtod also reads "inf" and
// "nan", which isfinite turns away.
bool parseNumber(const char *text, double &value) {
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0' && std::isfinite(value);
}

// Must list the same names as the chain of branches in parseOptions. A name missing here is
// refused as unknown before its branch is reached; a name that is here without a branch would
// swallow the next argument and set nothing.
bool takesValue(const std::string &arg) {
    for (const char *option :
         {"-o",        "--output",     "--frames", "--contact-sheet", "--start",  "--duration",
          "--seconds", "--end",        "--fps",    "--size",          "--scenes", "--scene-seconds",
          "--scene",   "--next-every", "--signal", "--data",          "--preset", "--codec",
          "--quality", "--format",     "--jobs",   "--progress-fd"})
        if (arg == option)
            return true;
    return false;
}

// The longest stretch of music a time may name: a day.
constexpr double longestTime = 24 * 3600;

// Two moments or lengths that agree to well under a frame.
bool agree(double a, double b) { return std::fabs(a - b) < 1e-6; }

// Reads through a double, so "18.0" and "1e1" count as the whole numbers 18 and 10 while "18.5"
// fails against its floor. On failure value keeps what it had.
bool wholeNumber(const char *text, int lowest, int highest, int &value) {
    double number = 0;
    if (!parseNumber(text, number) || number < lowest || number > highest || number != std::floor(number))
        return false;
    // The range was checked on the double, so with int bounds this conversion cannot overflow.
    value = int(number);
    return true;
}

// Lowers the case of its own copy of text but not of end, so end has to be given in lower case:
// "Sheet.PNG" matches ".png". The cast to unsigned char is needed because tolower is undefined for
// negative values, which the bytes of a UTF-8 name can be.
bool endsWith(std::string text, std::string_view end) {
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The length test comes first: with a text shorter than end the subtraction would wrap round
    // to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the picture's codec asks of the options beside it; empty when all is well.
std::string codecProblem(const Options &options, const VideoFormat &format) {
    // Works on the resolved format, not on options.codec, so the rules hold for a codec that came
    // from the container's default too. The first problem found is the one reported.
    const CodecInfo &codec = codecInfo(format.codec);
    if (const std::string problem = containerProblem(format); !problem.empty())
        return problem;
    // A codec without a quality option is refused before the range test, whose message would quote
    // limits that mean nothing for it.
    if (options.quality && !codec.qualityOption)
        return std::string("--quality does not go with --codec ") + codec.name + ": " + codec.words +
               " is lossless";
    // The second half of the quality check. parseOptions lets 0 to 63 through for any codec, so
    // --quality 60 gets this far with H.264 and is refused here, where the usage text gives 51 as
    // the highest.
    if (options.quality && (*options.quality < codec.bestQuality || *options.quality > codec.worstQuality)) {
        const std::string fallback = codec.defaultQuality ? "default " + std::to_string(*codec.defaultQuality)
                                                          : "default: the profile's own rate";
        return "--quality for " + std::string(codec.words) + " is from " + std::to_string(codec.bestQuality) +
               " to " + std::to_string(codec.worstQuality) + ", lower is better (" + fallback + ")";
    }
    if (options.preset && !hasPresets(format.codec))
        return std::string("--preset does not go with --codec ") + codec.name + ": " + codec.words +
               " has no speed presets";
    // Looks at a size given with --size; without one there is nothing to compare here, as the size
    // then comes from the settings.
    if (options.size && codec.evenSides && !evenSides(*options.size))
        return "--size " + sizeText(*options.size) + ": a video needs an even width and height (" +
               codec.words +
               " keeps colour for two pixels together); --codec ffv1 and --frames take any size";
    return "";
}

} // namespace

// Gives back one of three results and stops at the first that is not plain Options. An error ahead
// of --help therefore wins over the help, and whatever follows --help is not looked at. An option
// given twice keeps its last value, while music files add up in inputs.
std::variant<Options, HelpRequested, OptionError> parseOptions(int argc, char **argv) {
    Options options;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Anything without a leading dash is a music file, as are an empty argument and a lone
        // "-". The empty test has to stand before arg[0] is compared with the dash.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.inputs.push_back(arg);
            continue;
        }
        // Ends the options: from here on names that begin with a dash are files too, and so is a
        // second "--". jobArguments relies on this to hand over any file name.
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
            return HelpRequested{};
        if (arg == "--quiet" || arg == "--force") {
            (arg == "--quiet" ? options.quiet : options.force) = true;
            continue;
        }
        if (!takesValue(arg))
            return OptionError{"unknown option " + arg};
        if (i + 1 >= argc)
            return OptionError{arg + " needs a value"};
        // Takes the next argument whatever it looks like, so a value may begin with a dash, and
        // "--start --quiet" tries to read "--quiet" as a time. The test above keeps the index
        // inside argv, and moving it here keeps the loop from seeing the value again as a file.
        const char *value = argv[++i];
        if (arg == "-o" || arg == "--output") {
            options.video = value;
        } else if (arg == "--frames") {
            options.framesDir = value;
        } else if (arg == "--contact-sheet") {
            options.contactSheet = value;
        } else if (arg == "--start" || arg == "--end") {
            // Zero is a valid moment, unlike the lengths below, which must be above zero. An --end
            // of 0 passes here and is refused later, since the end must come after the start.
            const std::optional<double> moment = parseTime(value);
            if (!moment || *moment > longestTime)
                return OptionError{arg + " needs a moment of the music: seconds (95, 12.5) or m:ss (1:35)"};
            (arg == "--start" ? options.start : options.end) = *moment;
        } else if (arg == "--duration" || arg == "--seconds") {
            const std::optional<double> length = parseTime(value);
            if (!length || *length <= 0 || *length > longestTime)
                return OptionError{arg + " needs a length above 0: seconds (95, 12.5) or m:ss (1:35)"};
            options.duration = *length;
        } else if (arg == "--fps") {
            const std::optional<FrameRate> rate = parseFrameRate(value);
            if (!rate)
                return OptionError{"--fps needs a whole number from 1 to 240, or 23.976, 29.97 or 59.94"};
            options.fps = *rate;
        } else if (arg == "--size") {
            options.size = parseDisplaySize(value);
            if (!options.size)
                return OptionError{"--size needs WIDTHxHEIGHT, such as 1920x1080, or 720p, 1080p, 1440p or "
                                   "2160p"};
        } else if (arg == "--scenes") {
            std::string error;
            // The ring's own size is the upper limit for positions, so the accepted range follows
            // the ring when scenes are added to it.
            options.scenes = parseSceneList(value, int(sceneRing().size()), error);
            if (!options.scenes)
                return OptionError{"--scenes " + std::string(value) + ": " + error};
        } else if (arg == "--scene") {
            const int ring = int(sceneRing().size());
            int scene = 0;
            if (!wholeNumber(value, 1, ring, scene))
                return OptionError{"--scene needs a ring position from 1 to " + std::to_string(ring)};
            options.scene = scene;
        } else if (arg == "--scene-seconds" || arg == "--next-every") {
            const std::optional<double> length = parseTime(value);
            if (!length || *length <= 0 || *length > longestTime)
                return OptionError{arg + " needs a length above 0: seconds (95, 12.5) or m:ss (1:35)"};
            (arg == "--scene-seconds" ? options.sceneSeconds : options.nextEvery) = *length;
        } else if (arg == "--signal") {
            options.signal = parseSyntheticSignal(value);
            if (!options.signal)
                return OptionError{"--signal is one of silent, loud, beat"};
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--preset") {
            // The string_view makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (std::find(std::begin(x264Presets), std::end(x264Presets), std::string_view(value)) ==
                std::end(x264Presets))
                return OptionError{"--preset is one of ultrafast, superfast, veryfast, faster, fast, medium, "
                                   "slow, slower, veryslow"};
            options.preset = value;
        } else if (arg == "--codec") {
            options.codec = parseCodec(value);
            if (!options.codec)
                return OptionError{"--codec is one of h264, hevc, av1, vp9, prores, ffv1"};
        } else if (arg == "--format") {
            options.format = parseContainer(value);
            if (!options.format)
                return OptionError{"--format is one of mp4, mkv, mov, webm"};
        } else if (arg == "--quality") {
            int quality = 0;
            // 0 to 63 is the widest range that a codec takes. The codec may still follow on the
            // command line, or come from the container, so its own limits wait for codecProblem.
            if (!wholeNumber(value, 0, 63, quality))
                return OptionError{
                    "--quality needs a whole number, lower is better (H.264: 0 to 51, default 18)"};
            options.quality = quality;
        } else if (arg == "--jobs") {
            int jobs = 0;
            if (!wholeNumber(value, 1, 256, jobs))
                return OptionError{"--jobs needs a whole number from 1 to 256"};
            options.jobs = jobs;
        } else if (arg == "--progress-fd") {
            // Writes straight into the field, which keeps its -1 when the value is refused. The
            // range starts at 3 because 0, 1 and 2 are the standard streams.
            if (!wholeNumber(value, 3, 1023, options.progressDescriptor))
                return OptionError{"--progress-fd needs a descriptor from 3 to 1023"};
        }
    }

    // -o names a folder by a name that ends in "/" or by being one: each music file's video goes in it.
    namespace fs = std::filesystem;
    std::error_code error;
    // A name ending in "/" is a folder even before it exists; without the slash it must be one
    // already. So "-o videos" is a folder run when videos is there, and otherwise fails below for
    // want of a video extension. The error code form of is_directory answers false for a missing
    // path instead of throwing. What follows, videoFormat included, depends on this flag.
    options.videoFolder =
        !options.video.empty() && (options.video.back() == '/' || fs::is_directory(options.video, error));
    if (options.videoFolder) {
        if (options.inputs.empty())
            return OptionError{"-o " + options.video +
                               " is a folder for the videos of music files; name the demo track's video "
                               "(-o demo.mp4)"};
        if (!options.framesDir.empty())
            return OptionError{
                "--frames goes with one music file and its video, not with a folder of videos"};
    } else {
        // Outside a folder run one file at most is left, which is what allows inputs to be
        // narrowed to the single input below.
        if (options.inputs.size() > 1)
            return OptionError{"several music files make several videos: give a folder for them, -o DIR/"};
        // These three have a meaning in a folder run alone. Naming them as errors here also means
        // that a job, which gets a video's name for -o, must not be handed any of them.
        for (const auto &[given, name] :
             {std::pair{options.format.has_value(), "--format"},
              std::pair{options.jobs.has_value(), "--jobs"}, std::pair{options.force, "--force"}})
            if (given)
                return OptionError{std::string(name) +
                                   " goes with a folder of videos (-o DIR/); a video named with -o has the "
                                   "container of its extension and is replaced when the new one is complete"};
        // Set in this branch alone: in a folder run input stays empty and the music is found in
        // inputs.
        options.input = options.inputs.empty() ? "" : options.inputs.front();
    }
    if (!options.video.empty() && !options.videoFolder && !containerOfName(options.video))
        return OptionError{"-o " + options.video + ": a video's name ends in .mp4, .mkv, .mov or .webm"};
    // Covers --frames and the contact sheet, where no encoder runs and the option would be ignored
    // without a word.
    if (options.video.empty())
        for (const auto &[given, name] : {std::pair{options.codec.has_value(), "--codec"},
                                          std::pair{options.quality.has_value(), "--quality"},
                                          std::pair{options.preset.has_value(), "--preset"}})
            if (given)
                return OptionError{std::string(name) + " goes with a video (-o)"};
    if (!options.contactSheet.empty() && !endsWith(options.contactSheet, ".png"))
        return OptionError{"--contact-sheet " + options.contactSheet +
                           ": the sheet is a PNG picture, named .png"};

    const bool sequence = !options.video.empty() || !options.framesDir.empty();
    const bool sheet = !options.contactSheet.empty();
    // One test for two mistakes: both true means a sheet beside a video or frames, both false
    // means no output at all. After it exactly one of the two holds.
    if (sequence == sheet)
        return OptionError{sequence ? "--contact-sheet goes alone, without -o or --frames"
                                    : "give -o OUT.mp4, --frames DIR or --contact-sheet FILE"};
    // The sheet plays every scene for --duration seconds, so an order of scenes, a time for each
    // in the schedule, or one common end has nothing to act on.
    if (sheet) {
        for (const auto &[given, name] : {std::pair{options.scene.has_value(), "--scene"},
                                          std::pair{options.scenes.has_value(), "--scenes"},
                                          std::pair{options.sceneSeconds.has_value(), "--scene-seconds"},
                                          std::pair{options.nextEvery.has_value(), "--next-every"}})
            if (given)
                return OptionError{std::string(name) +
                                   " does not go with --contact-sheet, which shows every scene"};
        if (options.end)
            return OptionError{"--end does not go with --contact-sheet, whose --duration is per scene"};
    }
    if (options.scene && options.scenes)
        return OptionError{"give --scenes or --scene, not both (--scene N is --scenes N-29,1-(N-1))"};
    if (options.sceneSeconds && options.nextEvery)
        return OptionError{"give --scene-seconds or --next-every, not both (they are the same)"};
    // The schedule moves on at frames: a scene must last one at least.
    const double each = sceneSchedule(options).secondsEach;
    // Scene length times frame rate is the number of frames a scene gets: 0.02 s at 30 frames a
    // second is 0.6 and is refused, 0.04 s at 25 is exactly one and passes. The small allowance
    // keeps a scene of just one frame from failing through rounding in the product.
    if (each * options.fps.perSecond() < 1.0 - 1e-9) {
        char text[160];
        std::snprintf(text, sizeof text, "scenes of %g s are shorter than a frame at %s frames a second",
                      each, options.fps.optionText().c_str());
        return OptionError{text};
    }
    // With all three given the end must match the other two: 95, 35 and 130 agree, 95, 30 and 130
    // do not. This has to run before the lines below fill in values, or it would compare derived
    // numbers with themselves.
    if (options.start && options.duration && options.end &&
        !agree(*options.end - *options.start, *options.duration))
        return OptionError{"--start, --duration and --end disagree: give any two of them"};
    if (options.end && *options.end <= options.start.value_or(0.0))
        return OptionError{"--end must come after --start"};
    // --start 1:35 --end 2:10 becomes a duration of 130 - 95 = 35 seconds; --end alone runs from
    // the beginning, so its duration is the end itself. From here on start and duration say
    // everything, and end can be left out of later sums.
    if (options.end && !options.duration)
        options.duration = *options.end - options.start.value_or(0.0);
    // Reached with --end but no --start; the duration is set by now, given or derived. --end 2:10
    // --duration 30 starts at 100, and --end alone gives a start of 0.
    if (options.end && !options.start)
        options.start = *options.end - *options.duration;
    // A negative start comes from the subtraction above: --end 10 --duration 20 would begin at
    // -10.
    if (options.start && *options.start < 0)
        return OptionError{"--duration is longer than the music up to --end"};
    // Comes after the folder and extension checks because videoFormat builds on both. A folder run
    // is checked here once, before its jobs would each meet the same problem.
    if (!options.video.empty())
        if (const std::string problem = codecProblem(options, videoFormat(options)); !problem.empty())
            return OptionError{problem};
    // inputs, not input: a folder run names its music there only, and its jobs would drop --signal.
    if (options.signal && !options.inputs.empty())
        return OptionError{"give a music file or --signal, not both"};
    return options;
}

// Also called by parseOptions before its checks are finished, so it must manage with a partly
// checked Options. The conflicting pairs are refused before that call, and so the precedence
// between them here decides nothing for a parsed command line.
SceneSchedule sceneSchedule(const Options &options) {
    SceneSchedule schedule;
    const int ring = int(sceneRing().size());
    // The whole ring is the case of starting at position 1. --scene 17 on a ring of 29 gives 17 to
    // 29 and then 1 to 16.
    schedule.positions = options.scenes ? *options.scenes : ringFrom(options.scene.value_or(1), ring);
    schedule.secondsEach = options.sceneSeconds.value_or(options.nextEvery.value_or(40.0));
    return schedule;
}

// The music left after the start limits the duration. At 30 frames a second, 200 s of music with
// --start 95 --duration 35 gives 35 s, or 1050 frames; with --start 190 just 10 s are left, or 300
// frames. A start beyond the end is held at a length of 0 and still yields one frame, so callers
// need not handle an empty render.
long framesOfMusic(const Options &options, double musicSeconds) {
    const double length = std::max(0.0, musicSeconds - options.start.value_or(0.0));
    return std::max(1L, options.fps.framesIn(std::min(options.duration.value_or(length), length)));
}

// Codec and container can each be derived from the other, so the order matters: the codec is
// settled first from whatever container is known, then the container from that codec. A folder's
// name is not searched for an extension, or a folder called "live.mkv" would choose the container.
VideoFormat videoFormat(const Options &options) {
    VideoFormat format;
    const std::optional<Container> named =
        options.videoFolder ? std::nullopt : containerOfName(options.video);
    // The codec given wins, then the default of the named container, then that of --format, then
    // that of mp4. "-o song.webm" alone ends up as VP9 in webm.
    format.codec =
        options.codec.value_or(defaultCodec(named.value_or(options.format.value_or(Container::mp4))));
    // The extension wins, since the file must hold what its name says; then --format, then the
    // codec's natural container. "-o videos/ --codec prores" gives mov, and "-o videos/" with
    // nothing else gives H.264 in mp4.
    format.container = named.value_or(options.format.value_or(codecInfo(format.codec).natural));
    format.quality = options.quality;
    format.preset = options.preset.value_or(defaultX264Preset);
    return format;
}

namespace {

// Seconds in full, in the form parseTime reads back to the same number.
std::string secondsArgument(double seconds) {
    // Fixed notation, because a general format could switch to an exponent for small values. Times
    // are limited to a day, so the longest text, such as 86400.000000000, is far shorter than the
    // buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", seconds);
    return text;
}

} // namespace

// The child gets a video's name for -o and so runs as a single render. --format, --jobs and
// --force are left out because it would refuse them there; the container travels in the video's
// extension. --end is left out too, as start and duration already hold it: 1:35 to 2:10 goes over
// as 95.000000000 and 35.000000000. Each option and value is an argument of its own, so names with
// spaces need no quoting.
std::vector<std::string> jobArguments(const Options &options, const std::string &input,
                                      const std::string &video) {
    // The list grows at its front: every add puts its group before what is there, so "--" and the
    // music file stay last. Appending an option after them would turn it into a second music file.
    std::vector<std::string> args = {"--", input};
    auto add = [&](std::initializer_list<std::string> more) { args.insert(args.begin(), more); };
    add({"-o", video, "--fps", options.fps.optionText(), "--quiet"});
    if (options.start)
        add({"--start", secondsArgument(*options.start)});
    if (options.duration)
        add({"--duration", secondsArgument(*options.duration)});
    if (options.size)
        add({"--size", sizeText(*options.size)});
    // The schedule is spelled out in full instead of repeating the user's option: --scene 28 on a
    // ring of 29 becomes 28,29,1 and so on to 27. It thus replaces both ways of choosing scenes
    // and both names of the scene length.
    const SceneSchedule schedule = sceneSchedule(options);
    std::string list;
    for (int position : schedule.positions)
        list += (list.empty() ? "" : ",") + std::to_string(position);
    add({"--scenes", list, "--scene-seconds", secondsArgument(schedule.secondsEach)});
    const VideoFormat format = videoFormat(options);
    // The resolved codec is named even when the user gave none, so the child does not choose again
    // from the extension.
    add({"--codec", codecInfo(format.codec).name});
    // Passed on only when given. A lossless codec refuses --quality, and for the others the child
    // finds the same default by itself.
    if (options.quality)
        add({"--quality", std::to_string(*options.quality)});
    // Takes options.preset, not format.preset: videoFormat fills the latter with a default, and
    // the child would refuse that for a codec that has no presets.
    if (options.preset)
        add({"--preset", *options.preset});
    if (options.dataDir)
        add({"--data", *options.dataDir});
    return args;
}
