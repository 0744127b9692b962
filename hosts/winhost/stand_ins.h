// stand_ins.h — the host's own versions of the Windows calls through which a plug-in talks to a person or
// changes the desktop, patched into the plug-in's import table so that a run needs nobody at the screen and
// leaves the desktop alone. Each one reports the call, then answers it from the command line or passes it on:
//   MessageBoxA             answered by caption (--answer), or shown for real (--real-messageboxes)
//   ChangeDisplaySettingsA  accepted or refused without touching the display, or passed on (--display-mode);
//                           the report also carries the mode the display is in afterwards
//   ShowCursor              passed on; the report shows the display counter it returns
//   SwapBuffers             passed on, after saving the back buffer on the frame asked for (--save-frame)
//   RegisterClassA          passed on; the class names let the host check that Quit unregistered them
//   SetWindowTextA          passed on; the report carries the tick count of the call
// Calls the plug-in makes by other routes (GetProcAddress, other DLLs) are not seen.
#pragma once

#include "options.h"
#include "report.h"

#include <windows.h>

#include <map>
#include <set>
#include <string>

// What the stand-ins need to know about the run; main keeps it up to date.
struct Session {
    const Options *options = nullptr;
    HMODULE plugin = nullptr;
    HWND hostWindow = nullptr;
    int cycle = 0;
    int frame = -1;             // the frame being rendered, -1 outside Render
    const char *phase = "host"; // the callback the plug-in is in: config, init, render, quit; else host
    std::map<std::string, size_t> answersUsed; // per caption, how many --answer values were used
    std::set<std::string> classNames;          // every class the plug-in registered
    bool titleSet = false;                     // the plug-in set its title during this Render
    std::string title;
    DWORD titleTick = 0;
};

extern Session session;

// Patches the plug-in and reports one "hook" event per function.
void installStandIns();

// An event tagged with the cycle, the callback and, while rendering, the frame.
Event sessionEvent(const char *name);

// The plug-in's own top-level window on this thread (the one whose instance is the plug-in), or null.
HWND findPluginWindow();
// How a window relates to the host: "none", "host", "plugin-window" or "other".
const char *ownerName(HWND owner);
