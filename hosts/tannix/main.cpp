// main.cpp — tannix, the desktop player. It runs the plug-in exactly as a Winamp host does: the one export,
// the module record, Init, one Render per frame with fresh spectrum and waveform, Quit. The plug-in makes its
// own window; the player only pumps the events, as a host pumps the window's messages between Render calls.
#include "audio_source.h"
#include "dialogs.h"
#include "options.h"

#include "platform/platform.h"
#include "plugin/display_sdl.h"
#include "plugin/vis.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>

namespace {

enum class Ending { visualisation, windowClosed, frameLimit };

const char *describeEnding(Ending ending) {
    switch (ending) {
    case Ending::visualisation:
        return "the visualisation ended";
    case Ending::windowClosed:
        return "the window was closed or the session asked it to end";
    case Ending::frameLimit:
        return "the frame limit was reached";
    }
    return "";
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event = {};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

// Releases first, so that a key given for two frames in a row is down in both.
void injectKeys(const std::vector<KeyInjection> &keys, long frame) {
    for (const KeyInjection &injected : keys)
        if (injected.frame + 1 == frame)
            pushKey(SDL_KEYUP, injected.key);
    for (const KeyInjection &injected : keys)
        if (injected.frame == frame)
            pushKey(SDL_KEYDOWN, injected.key);
}

class Stopwatch {
  public:
    Stopwatch() {
        platform::counterFrequency(perSecond);
        start = platform::counterValue();
    }
    double seconds() const { return double(platform::counterValue() - start) / double(perSecond); }

  private:
    int64_t perSecond = 1;
    int64_t start = 0;
};

Ending play(winampVisModule &vis, AudioSource &audio, const PlayerOptions &options, long &frames) {
    const Stopwatch clock;
    frames = 0;
    for (;;) {
        if (options.frames && frames >= *options.frames)
            return Ending::frameLimit;
        injectKeys(options.keys, frames + 1);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (handleDisplayEvent(event) == DisplayRequest::quit)
                return Ending::windowClosed;
        audio.fill(vis, clock.seconds());
        ++frames;
        if (vis.Render(&vis) != 0)
            return Ending::visualisation;
    }
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    if (parsed.error != OptionError::none) {
        std::fprintf(stderr, "tannix: %s (see tannix --help)\n", describeOptionError(parsed).c_str());
        return 2;
    }
    const PlayerOptions &options = parsed.options;
    if (options.help) {
        std::fputs(playerUsage, stdout);
        return 0;
    }

    // Only the event queue: the plug-in starts the video subsystem itself and reports when it cannot.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tannix: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }

    winampVisHeader *header = winampVisGetHeader();
    winampVisModule *vis = header ? header->getModule(0) : nullptr;
    if (!vis) {
        std::fprintf(stderr, "tannix: the plug-in offers no visualisation\n");
        SDL_Quit();
        return 1;
    }

    if (options.dataDirectory)
        platform::setLibraryDirectory(*options.dataDirectory);
    if (options.width) {
        platform::setProfileOverride(vis->description, "width", *options.width);
        platform::setProfileOverride(vis->description, "height", *options.height);
    }
    answerMessageBoxes(options.fullscreen, options.frames.has_value());
    const std::unique_ptr<AudioSource> audio = makeSyntheticSource(options.signal);

    vis->hwndParent = nullptr;
    vis->hDllInstance = nullptr;
    vis->sRate = 44100;
    vis->nCh = 2;
    if (vis->Init(vis) != 0) {
        std::fprintf(stderr, "tannix: the visualisation could not start\n");
        SDL_Quit();
        return 1;
    }
    long frames = 0;
    const Ending ending = play(*vis, *audio, options, frames);
    vis->Quit(vis);
    if (options.frames)
        std::printf("tannix: rendered %ld frames; %s\n", frames, describeEnding(ending));
    SDL_Quit();
    return 0;
}
