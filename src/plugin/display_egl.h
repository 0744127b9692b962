// display_egl.h — what the offscreen display offers beyond the common display functions: the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The last drawn frame as tightly packed RGB rows, top row first; empty without a display.
std::vector<uint8_t> readFrame(int &width, int &height);
// The size of the surface drawn on; 0 × 0 without a display.
void surfaceSize(int &width, int &height);
// Frames presented since the program started. A pbuffer has no front buffer to show, so this count is how a
// host (or a test) knows that a Render really finished its frame.
long presentedFrames();

// Why the offscreen display could not draw frames of this size, in words for the person who asked for it, or
// "" when it can (or when no display starts at all, which Init then reports as ever): larger than the
// pbuffers its configuration holds, where the driver states a limit, or than its GL driver's largest
// viewport. For a host that checks a size of its own before Init; it opens a small context for the answer.
std::string offscreenSizeProblem(int width, int height);
