// options.h — tannix-render's command line: what to render, from which audio, into which outputs.
// Parsing checks everything it can without reading the music (the start against the music's length is
// checked once the music is loaded), so a bad option costs nothing and exits with 2 before any work.
#pragma once

#include "display_size.h"
#include "frame_rate.h"
#include "scene_schedule.h"
#include "synthetic_signal.h"
#include "video_format.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct Options {
    std::string input;               // a music file; empty: the demo track, or the synthetic signal
    std::vector<std::string> inputs; // every music file or folder given: several go to a folder (-o DIR/)
    std::string video;               // -o: a video file, or the folder of a folder run's videos
    bool videoFolder = false;        // -o names a folder: its name ends in "/", or it is one
    std::string framesDir;           // --frames: PNG frames
    std::string contactSheet;        // --contact-sheet: one PNG of every scene
    std::optional<double> start;     // seconds into the music
    std::optional<double> duration;  // seconds to render (per scene for the contact sheet)
    std::optional<double> end;       // seconds into the music where rendering stops
    FrameRate fps;
    std::optional<DisplaySize> size;
    // The schedule of scenes: --scenes, or --scene N for the ring from N; --scene-seconds, or its old name
    // --next-every, for the seconds each is shown.
    std::optional<std::vector<int>> scenes;
    std::optional<int> scene;
    std::optional<double> sceneSeconds;
    std::optional<double> nextEvery;
    std::optional<SyntheticSignal> signal;
    std::optional<std::string> dataDir;
    std::optional<Codec> codec;        // --codec; without it, the container's own (defaultCodec)
    std::optional<int> quality;        // --quality
    std::optional<std::string> preset; // --preset: the encoder's speed against the file's size
    std::optional<Container> format;   // --format: a folder run's container; else the codec's own
    std::optional<int> jobs;           // --jobs: a folder run's videos rendered at once
    bool force = false;                // --force: a folder run renders videos that are there already
    int progressDescriptor = -1;       // --progress-fd: a folder run's job tells its parent how far it is
    bool quiet = false;
};

struct HelpRequested {};
struct OptionError {
    std::string message; // one line, without the program name
};

std::variant<Options, HelpRequested, OptionError> parseOptions(int argc, char **argv);

// The scenes the render shows: without any of the options, the plug-in's own ring from its first scene,
// 40 seconds each.
SceneSchedule sceneSchedule(const Options &options);

// The frames a video or PNG frames of music `musicSeconds` long take: from --start, for --duration or to
// the music's end, and never past it; one at least.
long framesOfMusic(const Options &options, double musicSeconds);

// What the video is made of: the container of -o's extension (a folder run: --format, else the codec's
// own), the codec asked for or the container's, its quality and speed.
VideoFormat videoFormat(const Options &options);

// The options a folder run's job gets for one of its files, without the program's name: the music file, -o
// and its video, and every option that shapes the video, as the parent understood them.
std::vector<std::string> jobArguments(const Options &options, const std::string &input,
                                      const std::string &video);

extern const char renderUsage[];
