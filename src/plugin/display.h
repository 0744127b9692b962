// display.h — the display window and its GL context, module-wide.
// The portable half (display.cpp) reads the settings, asks the fullscreen question, sets the projection and
// the GL state every scene starts from, and tears down what the director owns. The window-system half is one
// backend per platform, chosen at link time: display_win32.cpp (a window and WGL), display_sdl.cpp (an SDL2
// window, the Linux player) and display_egl.cpp (an offscreen EGL surface, tests and offline rendering).
#pragma once

#include <cstdint>

struct winampVisModule;

struct DisplayState {
    int width = 1024; // client size in pixels
    int height = 768;
    bool fullscreen = true;
    uint8_t keyState[256] = {}; // 1 while the key with that virtual-key code is down
};

extern DisplayState display;

// The widths the plug-in offers, and the tallest height it accepts with them: no display mode of these
// widths is taller, and a taller surface would only cost memory (a 1600 × 4096 frame is 26 MB).
inline constexpr int acceptedWidths[] = {640, 800, 1024, 1280, 1600};
inline constexpr int largestHeight = 4096;
// True for a width the plug-in offers, and for a size readSettings keeps; anything else becomes 640 × 480.
bool acceptedWidth(int width);
bool acceptedDisplaySize(int width, int height);

// A size the host asks for itself (the Linux programs' --size), which readSettings takes instead of the
// settings file's. It is not held to the widths above, which are the display modes the plug-in offers its
// user: a host that asks knows what it wants, and the backend draws any size its GL driver can hold or
// fails Init. Winamp asks for none, so the plug-in it runs keeps to the settings file.
void requestDisplaySize(int width, int height);
void clearDisplaySizeRequest();

void readSettings(winampVisModule *vis);
bool askFullscreen(); // the start-up question; true for Yes
void resizeView(int width, int height);
void initGLState();
// True when the current GL context can draw a view of the display size: no wider or taller than its largest
// viewport. A larger view would be cut down to that without a word and the picture left partly undrawn.
bool viewFitsDriver();
// Restores the desktop and the cursor, deletes the GL context, then the director with all it owns.
void releaseDisplay(winampVisModule *vis);

// --- implemented by each backend ---

// The display part of Init: 0 on success, 1 after the failure has been reported to the user.
int createDisplay(winampVisModule *vis);
// The window-system half of releaseDisplay: desktop mode and cursor, then the GL context.
void releaseContext();
// Destroys the window and unregisters its class, as Quit does first.
void destroyWindow(winampVisModule *vis);
void presentFrame();
void setWindowTitle(const char *title);
