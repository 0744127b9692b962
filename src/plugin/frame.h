// frame.h — the body of Render: the keyboard controls, the audio level, one frame of the director, the
// presented picture and the frame-rate title. The control state lives as long as the library.
#pragma once

#include <cstdint>

struct winampVisModule;
class SceneDirector;

// Virtual-key codes the controls read; every display backend records keys under these codes.
enum VirtualKey : uint8_t {
    vkSpace = 32,
    vkEscape = 27,
    vkLeft = 37,
    vkRight = 39,
    vkH = 72,
    vkS = 83,
    vkF7 = 118,
    vkF8 = 119,
    vkF9 = 120,
    vkF10 = 121,
    vkF11 = 122,
    vkF12 = 123,
};

// One per key of the control table that acts once per press.
constexpr int edgeKeyCount = 7;

struct Controls {
    float level = 0.0f; // tracked audio level, a whole number from 0 to 127
    float gain = 1.0f;  // multiplier the scenes apply to the level, at most largestGain
    int bandStart = 1;  // analysed spectrum bins: bandStart to bandEnd - 1
    int bandEnd = 20;
    bool quitRequested = false; // set by Escape
    bool latched[edgeKeyCount] = {};
    float titleFrames = 0.0f; // frames since the last title update
    float titleTime = 0.0f;   // seconds at the last title update
};

// F8 held long enough would grow the gain past the largest float in under a minute; an infinite loudness
// turns the angles the scenes carry from visit to visit into NaN for good, which even Space cannot mend. A
// million times the level is far past anything that still changes the picture and keeps every scene's
// arithmetic finite.
inline constexpr float largestGain = 1.0e6f;

extern Controls controls;

// The text in front of the frame rate in the window title.
inline constexpr const char *siteLabel = "Vellumbra Tannix";

// Runs the key actions of one frame, in the order of the control table.
void applyKeys(Controls &c, const uint8_t keyState[256], SceneDirector &director);
// Counts a frame; once a second and on the first frame, formats the title. True when title was set.
bool updateTitle(Controls &c, char *title, int titleSize);
// One Render: level, keys, the director's frame and draw, presenting, the title. 1 once Escape was pressed.
int renderFrame(winampVisModule *vis);
