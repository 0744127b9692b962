// vis.h — the two records through which a Winamp host talks to a visualisation plug-in.
// Our own declaration of the host's layout. Window and instance handles are kept as void pointers so that
// portable code never needs <windows.h>; they have the size of the Windows handles on every target, and the
// static_asserts below pin every offset for both the 32-bit DLL and its 64-bit twin.
#pragma once

#include <cstddef>

extern "C" {

struct winampVisModule {
    char *description;
    void *hwndParent;   // HWND: the host's window
    void *hDllInstance; // HINSTANCE: this library's module handle
    int sRate;
    int nCh;
    int latencyMs;
    int delayMs;
    int spectrumNch;
    int waveformNch;
    unsigned char spectrumData[2][576];
    unsigned char waveformData[2][576];
    void (*Config)(winampVisModule *thisMod);
    int (*Init)(winampVisModule *thisMod);
    int (*Render)(winampVisModule *thisMod);
    void (*Quit)(winampVisModule *thisMod);
    void *userData;
};

struct winampVisHeader {
    int version;
    char *description;
    winampVisModule *(*getModule)(int index);
};

} // extern "C"

// Bytes per channel of spectrum and waveform data.
constexpr int visSamples = 576;

constexpr bool visIs32Bit = sizeof(void *) == 4;

static_assert(sizeof(void *) == 4 || sizeof(void *) == 8);
static_assert(offsetof(winampVisHeader, version) == 0);
static_assert(offsetof(winampVisHeader, description) == (visIs32Bit ? 4 : 8));
static_assert(offsetof(winampVisHeader, getModule) == (visIs32Bit ? 8 : 16));
static_assert(sizeof(winampVisHeader) == (visIs32Bit ? 12 : 24));

static_assert(offsetof(winampVisModule, description) == 0);
static_assert(offsetof(winampVisModule, hwndParent) == (visIs32Bit ? 4 : 8));
static_assert(offsetof(winampVisModule, hDllInstance) == (visIs32Bit ? 8 : 16));
static_assert(offsetof(winampVisModule, sRate) == (visIs32Bit ? 12 : 24));
static_assert(offsetof(winampVisModule, nCh) == (visIs32Bit ? 16 : 28));
static_assert(offsetof(winampVisModule, latencyMs) == (visIs32Bit ? 20 : 32));
static_assert(offsetof(winampVisModule, delayMs) == (visIs32Bit ? 24 : 36));
static_assert(offsetof(winampVisModule, spectrumNch) == (visIs32Bit ? 28 : 40));
static_assert(offsetof(winampVisModule, waveformNch) == (visIs32Bit ? 32 : 44));
static_assert(offsetof(winampVisModule, spectrumData) == (visIs32Bit ? 36 : 48));
static_assert(offsetof(winampVisModule, waveformData) == (visIs32Bit ? 1188 : 1200));
static_assert(offsetof(winampVisModule, Config) == (visIs32Bit ? 2340 : 2352));
static_assert(offsetof(winampVisModule, Init) == (visIs32Bit ? 2344 : 2360));
static_assert(offsetof(winampVisModule, Render) == (visIs32Bit ? 2348 : 2368));
static_assert(offsetof(winampVisModule, Quit) == (visIs32Bit ? 2352 : 2376));
static_assert(offsetof(winampVisModule, userData) == (visIs32Bit ? 2356 : 2384));
static_assert(sizeof(winampVisModule) == (visIs32Bit ? 2360 : 2392));

// The one export; declared here so that hosts linking the plug-in statically see the same name.
extern "C" winampVisHeader *winampVisGetHeader();
