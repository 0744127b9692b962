// tannix-render — runs the plug-in offscreen, frame by frame, and writes the frames as PNG files.
// It drives the plug-in exactly as a Winamp host does (header, module 0, Init, Render per frame, Quit) with a
// virtual clock that advances by exactly one frame per frame, so the same options give the same frames on
// every run and on every machine, however slowly it renders. The audio is a synthetic signal for now.
#include "platform/platform.h"
#include "plugin/display_egl.h"
#include "plugin/vis.h"
#include "png_writer.h"
#include "synthetic_signal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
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
    double seconds = 3.0;
    int fps = 30;
    std::optional<std::pair<int, int>> size;
    SyntheticSignal signal = SyntheticSignal::beat;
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
        } else if (!hasValue && (arg == "--frames" || arg == "--seconds" || arg == "--fps" ||
                                 arg == "--size" || arg == "--signal" || arg == "--data")) {
            return fail(arg + " needs a value");
        } else if (arg == "--frames") {
            options.framesDir = argv[++i];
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
            options.signal = *signal;
        } else if (arg == "--data") {
            options.dataDir = argv[++i];
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (options.framesDir.empty())
        return fail("--frames DIR is required");
    return options;
}

std::string framePath(const std::string &dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

} // namespace

int main(int argc, char **argv) {
    std::optional<Options> options = parseOptions(argc, argv);
    if (!options)
        return 2;
    const bool showProgress = !options->quiet && isatty(fileno(stderr));

    std::error_code error;
    std::filesystem::create_directories(options->framesDir, error);
    if (error) {
        std::fprintf(stderr, "tannix-render: cannot create %s: %s\n", options->framesDir.c_str(),
                     error.message().c_str());
        return 2;
    }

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

    const int frames = std::max(1, int(options->seconds * options->fps + 0.5));
    const uint64_t frameMicroseconds = 1000000u / uint64_t(options->fps);
    int status = 0;
    for (int frame = 0; frame < frames && status == 0; ++frame) {
        fillSyntheticSignal(*vis, options->signal, double(frame) / options->fps);
        if (vis->Render(vis) != 0)
            break;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels = readFrame(width, height);
        const std::string path = framePath(options->framesDir, frame + 1);
        if (!writePng(path, width, height, pixels)) {
            std::fprintf(stderr, "tannix-render: cannot write %s\n", path.c_str());
            status = 1;
        }
        platform::advanceVirtualClock(frameMicroseconds);
        if (showProgress)
            std::fprintf(stderr, "\rtannix-render: frame %d of %d", frame + 1, frames);
    }
    vis->Quit(vis);
    if (showProgress)
        std::fprintf(stderr, "\n");
    if (status == 0)
        std::printf("%d frames in %s\n", frames, options->framesDir.c_str());
    return status;
}
