// soak_options.h — tannix-soak's command line: how long, how large, how fast, with what sound, and whether
// to hold one scene. Everything is checked before the plug-in starts, so a bad option exits with 2 at once.
#pragma once

#include "synthetic_signal.h"

#include <optional>
#include <string>
#include <variant>

struct SoakOptions {
    std::string input;  // a music file, looped; empty: the demo track, or the synthetic signal
    double seconds = 0; // virtual seconds to play; 0: one ring (known once the ring is built)
    int fps = 30;
    int width = 640, height = 480;
    int hold = 0; // a ring position to hold; 0: the director changes scenes by itself
    std::optional<SyntheticSignal> level;
    std::optional<std::string> dataDir;
};

struct SoakHelp {};
struct SoakOptionError {
    std::string message; // one line, without the program name
};

std::variant<SoakOptions, SoakHelp, SoakOptionError> parseSoakOptions(int argc, char **argv);

extern const char soakUsage[];
