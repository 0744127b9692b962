// module.cpp — the face the plug-in shows its host: the header and module records, the one export, and the
// four callbacks that bring the display and the director up and down.
// Init clears the quit request so that a host can start the visualisation again after Escape without
// reloading the library, and the key-state array: the Escape that ended the last run is still marked down,
// because its key-up went to a window that Quit had already destroyed. Gain, band and level keep their
// values across runs.
#include "plugin/module.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/frame.h"
#include "plugin/vis.h"
#include "resources/ResourceError.h"
#include "scene/SceneDirector.h"

#include <algorithm>
#include <exception>
#include <iterator>

#ifdef _WIN32
#define TANNIX_EXPORT extern "C" __declspec(dllexport)
#else
#define TANNIX_EXPORT extern "C"
#endif

SceneDirector *director = nullptr;

namespace {

char headerDescription[] = "Vellumbra Visualisation plugin for winamp";
char moduleDescription[] = "Vellumbra Tannix 2.0b";

const char aboutText[] = "Vellumbra Tannix 2.0b\n"
                         "29 scenes that follow the music, 40 seconds each.\n\n"
                         "Right / Left: next / previous scene\n"
                         "H: hold the current scene\n"
                         "S: freeze the level while held\n"
                         "F7 / F8: less / more gain\n"
                         "F9 / F10: move the start of the analysed band\n"
                         "F11 / F12: move the end of the analysed band\n"
                         "Space: reset gain and band\n"
                         "Escape: quit";

void config(winampVisModule *vis) {
    platform::showMessage(vis->hwndParent, aboutText, "Configuration", platform::messageOk);
}

int init(winampVisModule *vis) {
    controls.quitRequested = false;
    std::fill(std::begin(display.keyState), std::end(display.keyState), uint8_t(0));
    readSettings(vis);
    if (createDisplay(vis) != 0)
        return 1;
    try {
        director = new SceneDirector(display.width, display.height, vis);
    } catch (const std::exception &error) {
        // Nothing may escape into the host; say why once, then take down all that was built so that Init can
        // run again.
        auto *resource = dynamic_cast<const ResourceError *>(&error);
        if (!resource || !resource->reported)
            platform::showMessage(nullptr, error.what(), "ERROR",
                                  platform::messageOk | platform::messageIconExclamation);
        releaseDisplay(vis);
        destroyWindow(vis);
        return 1;
    }
    director->linkRing();
    return 0;
}

int render(winampVisModule *vis) { return renderFrame(vis); }

void quit(winampVisModule *vis) {
    destroyWindow(vis);
    releaseDisplay(vis);
}

winampVisModule visModule = {
    moduleDescription,
    nullptr, // hwndParent, filled in by the host
    nullptr, // hDllInstance, filled in by the host
    0,       // sRate, filled in by the host, never read
    0,       // nCh, likewise
    1,       // latencyMs
    1,       // delayMs
    2,       // spectrumNch: both channels
    2,       // waveformNch: both channels
    {},
    {},
    config,
    init,
    render,
    quit,
    nullptr, // userData
};

winampVisHeader visHeader = {0x101, headerDescription, getModule};

} // namespace

winampVisModule *getModule(int index) { return index == 0 ? &visModule : nullptr; }

TANNIX_EXPORT winampVisHeader *winampVisGetHeader() { return &visHeader; }
