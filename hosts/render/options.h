// options.h — tannix-render's command line: what to render, from which audio, into which outputs.
// Parsing checks everything it can without reading the music (the start against the music's length is
// checked once the music is loaded), so a bad option costs nothing and exits with 2 before any work.
#pragma once

#include "display_size.h"
#include "scene_schedule.h"
#include "synthetic_signal.h"
#include "video_writer.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct Options {
    std::string input;              // a music file; empty: the demo track, or the synthetic signal
    std::string video;              // -o: an MP4 file
    std::string framesDir;          // --frames: PNG frames
    std::string contactSheet;       // --contact-sheet: one PNG of every scene
    std::optional<double> start;    // seconds into the music
    std::optional<double> duration; // seconds to render (per scene for the contact sheet)
    std::optional<double> end;      // seconds into the music where rendering stops
    int fps = 30;
    std::optional<DisplaySize> size;
    // The schedule of scenes: --scenes, or --scene N for the ring from N; --scene-seconds, or its old name
    // --next-every, for the seconds each is shown.
    std::optional<std::vector<int>> scenes;
    std::optional<int> scene;
    std::optional<double> sceneSeconds;
    std::optional<double> nextEvery;
    std::optional<SyntheticSignal> signal;
    std::optional<std::string> dataDir;
    std::string preset = defaultX264Preset; // x264's speed against the file's size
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

extern const char renderUsage[];
