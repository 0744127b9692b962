// tannix-render — runs the plug-in offscreen, frame by frame, and writes the frames as PNG files.
// It drives the plug-in exactly as a Winamp host does (header, module 0, Init, Render per frame, Quit) with a
// virtual clock that advances by exactly one frame per frame, so the same options give the same frames on
// every run and on every machine, however slowly it renders. The audio is a synthetic signal for now.
#include "contact_sheet.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/display_egl.h"
#include "plugin/frame.h"
#include "plugin/vis.h"
#include "png_writer.h"
#include "scene/SceneRing.h"
#include "synthetic_signal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>

namespace {

const char usage[] =
    "usage: tannix-render --frames DIR [options]\n"
    "Renders the visualisation offscreen and writes each frame as DIR/frame_NNNNN.png.\n"
    "  --frames DIR         folder for the frames (created if missing)\n"
    "  --seconds S          how long to render, in seconds (default 3)\n"
    "  --fps N              frames per second (default 30)\n"
    "  --size WxH           display size; widths 640, 800, 1024, 1280, 1600 (default 1024x768)\n"
    "  --signal NAME        synthetic audio: silent, loud or beat (default beat)\n"
    "  --data DIR           folder with plugin.ini and the Pelagor folder (default: beside "
    "this program)\n"
    "  --quiet              no progress on stderr (there is none when stderr is not a terminal)\n"
    "  --help               this text\n";

struct Options {
    std::string framesDir;
    std::string contactSheet;
    double seconds = 3.0;
    int fps = 30;
    std::optional<std::pair<int, int>> size;
    std::optional<SyntheticSignal> signal;
    std::optional<std::string> dataDir;
    bool quiet = false;
};

// The modules' start-up question has one answer offscreen; any other box is reported and answered safely.
int answerMessage(const platform::MessageRequest &request) {
    if (request.caption == "Start FullScreen?")
        return platform::answerNo;
    std::fprintf(stderr, "tannix-render: %s: %s\n", request.caption.c_str(), request.text.c_str());
    return (request.style & 0xF) == platform::messageYesNo ? platform::answerNo : platform::answerOk;
}

bool parseNumber(const char *text, double &value) {
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

std::optional<Options> parseOptions(int argc, char **argv) {
    Options options;
    auto fail = [](const std::string &message) -> std::optional<Options> {
        std::fprintf(stderr, "tannix-render: %s (try --help)\n", message.c_str());
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (!hasValue &&
                   (arg == "--frames" || arg == "--seconds" || arg == "--fps" || arg == "--size" ||
                    arg == "--signal" || arg == "--data" || arg == "--contact-sheet")) {
            return fail(arg + " needs a value");
        } else if (arg == "--frames") {
            options.framesDir = argv[++i];
        } else if (arg == "--contact-sheet") {
            options.contactSheet = argv[++i];
        } else if (arg == "--seconds") {
            double seconds = 0;
            if (!parseNumber(argv[++i], seconds) || seconds <= 0 || seconds > 24 * 3600)
                return fail("--seconds needs a positive number of seconds");
            options.seconds = seconds;
        } else if (arg == "--fps") {
            double fps = 0;
            if (!parseNumber(argv[++i], fps) || fps < 1 || fps > 240 || fps != int(fps))
                return fail("--fps needs a whole number from 1 to 240");
            options.fps = int(fps);
        } else if (arg == "--size") {
            int width = 0, height = 0;
            char extra = 0;
            if (std::sscanf(argv[++i], "%dx%d%c", &width, &height, &extra) != 2 || width <= 0 ||
                height <= 0 || height > 4096)
                return fail("--size needs WIDTHxHEIGHT, for example 1280x720");
            options.size = {width, height};
        } else if (arg == "--signal") {
            auto signal = parseSyntheticSignal(argv[++i]);
            if (!signal)
                return fail("--signal is one of silent, loud, beat");
            options.signal = signal;
        } else if (arg == "--data") {
            options.dataDir = argv[++i];
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (options.framesDir.empty() == options.contactSheet.empty())
        return fail("give one of --frames DIR and --contact-sheet FILE");
    return options;
}

std::string framePath(const std::string &dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

// Runs frames of the plug-in, one Render each, with the virtual clock one frame further every time.
class FrameRunner {
  public:
    FrameRunner(winampVisModule *vis, const Options &options) : vis(vis), options(options) {}

    // False once the plug-in asks to stop.
    bool render(SyntheticSignal signal) {
        fillSyntheticSignal(*vis, signal, double(frame) / options.fps);
        const bool going = vis->Render(vis) == 0;
        platform::advanceVirtualClock(1000000u / uint64_t(options.fps));
        ++frame;
        return going;
    }

  private:
    winampVisModule *vis;
    const Options &options;
    long frame = 0;
};

// Writes each frame to the frames folder; 0 when all were written.
int writeFrames(FrameRunner &runner, const Options &options, bool showProgress) {
    std::error_code error;
    std::filesystem::create_directories(options.framesDir, error);
    if (error) {
        std::fprintf(stderr, "tannix-render: cannot create %s: %s\n", options.framesDir.c_str(),
                     error.message().c_str());
        return 2;
    }
    const int frames = std::max(1, int(options.seconds * options.fps + 0.5));
    for (int frame = 0; frame < frames; ++frame) {
        if (!runner.render(options.signal.value_or(SyntheticSignal::beat)))
            break;
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels = readFrame(width, height);
        const std::string path = framePath(options.framesDir, frame + 1);
        if (!writePng(path, width, height, pixels)) {
            std::fprintf(stderr, "tannix-render: cannot write %s\n", path.c_str());
            return 1;
        }
        if (showProgress)
            std::fprintf(stderr, "\rtannix-render: frame %d of %d", frame + 1, frames);
    }
    if (showProgress)
        std::fprintf(stderr, "\n");
    std::printf("%d frames in %s\n", frames, options.framesDir.c_str());
    return 0;
}

// Plays every scene of the ring for the given seconds and keeps its last frame, moving on with the Right
// arrow as a user would.
int writeContactSheet(FrameRunner &runner, const Options &options, bool showProgress) {
    const std::span<const SceneEntry> ring = sceneRing();
    const int framesPerScene = std::max(1, int(options.seconds * options.fps + 0.5));
    ContactSheet sheet(6, 320, 240);
    for (size_t scene = 0; scene < ring.size(); ++scene) {
        for (int frame = 0; frame < framesPerScene; ++frame)
            runner.render(options.signal.value_or(SyntheticSignal::loud));
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels = readFrame(width, height);
        sheet.add(pixels, width, height, std::to_string(scene + 1) + " " + ring[scene].name);
        if (showProgress)
            std::fprintf(stderr, "\rtannix-render: scene %zu of %zu", scene + 1, ring.size());
        display.keyState[vkRight] = 1;
        runner.render(options.signal.value_or(SyntheticSignal::loud));
        display.keyState[vkRight] = 0;
    }
    if (showProgress)
        std::fprintf(stderr, "\n");
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = sheet.pixels(width, height);
    if (!writePng(options.contactSheet, width, height, pixels)) {
        std::fprintf(stderr, "tannix-render: cannot write %s\n", options.contactSheet.c_str());
        return 1;
    }
    std::printf("%zu scenes in %s\n", ring.size(), options.contactSheet.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options)
        return 2;
    const bool showProgress = !options->quiet && isatty(fileno(stderr));

    platform::setMessageAnswerer(answerMessage);
    // A running system's clock: the frame timer's first measurement then falls back, as it does on Windows.
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    if (options->dataDir)
        platform::setLibraryDirectory(*options->dataDir);

    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    if (options->size) {
        platform::setProfileOverride(vis->description, "width", options->size->first);
        platform::setProfileOverride(vis->description, "height", options->size->second);
    }
    vis->sRate = 44100;
    vis->nCh = 2;
    if (vis->Init(vis) != 0) {
        std::fprintf(stderr, "tannix-render: the visualisation could not start\n");
        return 1;
    }
    FrameRunner runner(vis, *options);
    const int status = options->contactSheet.empty() ? writeFrames(runner, *options, showProgress)
                                                     : writeContactSheet(runner, *options, showProgress);
    vis->Quit(vis);
    return status;
}
