// options.h — the winhost command line. Parsing only: nothing here touches the plug-in or the window system.
#pragma once

#include "synthetic_signal.h"

#include <map>
#include <string>
#include <vector>

enum class DisplayModePolicy {
    accept, // report success and change nothing
    refuse, // report DISP_CHANGE_BADMODE
    real,   // pass the request to Windows
};

// A key the host posts to the plug-in's window. Frames count from 0 within each Init..Quit cycle; cycles
// from 1.
struct KeyPress {
    int cycle = 1;
    int frame = 0;
    int virtualKey = 0;
    int frames = 1;      // down before `frame`, up before `frame + frames`
    bool system = false; // WM_SYSKEYDOWN and WM_SYSKEYUP together before `frame`, as a key pressed with Alt
};

struct Options {
    std::string plugin;
    int frames = 10;
    int cycles = 1;
    bool config = false;
    bool configOnly = false;
    SyntheticSignal signal = SyntheticSignal::beat;
    int fps = 0; // 0: no pause between frames
    std::vector<int> getModules;
    bool keepRendering = false;
    // Buttons (IDYES, IDNO, ...) by caption, used in order for boxes with that caption; the last one repeats.
    std::map<std::string, std::vector<int>> answers;
    bool realMessageBoxes = false;
    DisplayModePolicy displayMode = DisplayModePolicy::accept;
    std::string saveFrame;     // PNG path, empty for none
    int saveAt = -1;           // frame of the last cycle to save; -1 for the last frame asked for
    bool measureLight = false; // report each frame's lit pixels
    std::vector<KeyPress> keys;
    bool help = false;
};

// Fills options from the command line; returns an error message, or an empty string when all is well.
std::string parseOptions(int argc, char **argv, Options &options);

extern const char usageText[];

// "yes" for IDYES and so on; "unknown" for values no message box returns.
const char *buttonName(int button);
