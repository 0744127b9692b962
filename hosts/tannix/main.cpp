// main.cpp — tannix, the desktop player. It runs the plug-in exactly as a Winamp host does: the one export,
// the module record, Init, one Render per frame with fresh spectrum and waveform, Quit. The plug-in makes its
// own window; the player only pumps the events, as a host pumps the window's messages between Render calls,
// and sleeps between frames where the display does not hold them to a pace it can show.
#include "album_playback.h"
#include "audio_device_release.h"
#include "audio_source.h"
#include "demo_track.h"
#include "dialogs.h"
#include "displays.h"
#include "ending_errors.h"
#include "exit_status.h"
#include "file_playback.h"
#include "frame_pacer.h"
#include "listening.h"
#include "options.h"
#include "player_settings.h"
#include "show_notes.h"
#include "stopwatch.h"

#include "platform/data_lookup.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/display_sdl.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/settings_notes.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "scene/SceneRing.h"
#include "scene_schedule.h"
#include "text_overlay.h"
#include "time_text.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <langinfo.h>

#include <SDL.h>
#include <unistd.h>

namespace {

using namespace exitStatus;

// The highest level the plug-in followed in this run, said at its end so that a run shows what was heard.
float loudestLevel = 0.0f;

enum class Ending { visualisation, windowClosed, musicEnded, frameLimit };

const char *describeEnding(Ending ending) {
    switch (ending) {
    case Ending::visualisation:
        return "the visualisation ended";
    case Ending::windowClosed:
        return "the window was closed or the session asked it to end";
    case Ending::musicEnded:
        return "the music ended";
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

bool injectedIn(const std::vector<KeyInjection> &keys, SDL_Keycode key, long frame) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const KeyInjection &k) { return k.key == key && k.frame == frame; });
}

// A key given for two frames in a row stays down through both: a release and a press between two frames
// would be a tap, seen up first.
void injectKeys(const std::vector<KeyInjection> &keys, long frame) {
    for (const KeyInjection &injected : keys)
        if (injected.frame + 1 == frame && !injectedIn(keys, injected.key, frame))
            pushKey(SDL_KEYUP, injected.key);
    for (const KeyInjection &injected : keys)
        if (injected.frame == frame && !injectedIn(keys, injected.key, frame - 1))
            pushKey(SDL_KEYDOWN, injected.key);
}

// One frame of the director as Render draws it, not presented: the frames on the way to the list's first
// scene, which nobody is to see.
void drawUnseenFrame(winampVisModule &vis) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();
    director->frame(controls.level, &vis, controls.gain);
    director->draw(&vis);
    glPopMatrix();
}

// A line for each scene as it starts, by the schedule, a key or the plug-in's own running time: which ring
// position is which scene, for a list of one's own.
void sayEachSceneStart(const ShowState &show, long &started) {
    if (show.starts == started)
        return;
    started = show.starts;
    if (show.position > 0) {
        std::printf("tannix: scene %d, %s\n", show.position, sceneRing()[size_t(show.position - 1)].name);
        std::fflush(stdout); // for whoever follows the lines through a pipe, as each scene starts
    }
}

// F1, pressed alone, shows and hides the table of keys.
bool isHelpKey(const SDL_Event &event) {
    return event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F1 &&
           (event.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI | KMOD_SHIFT)) == 0;
}

// The state a frame ended with, read from the plug-in once: by the overlay as the frame is presented (the
// keys are seen by then, and nothing after it changes the state), else after the frame.
class FrameShow {
  public:
    void frameBegins() { read.reset(); }
    const ShowState &state() {
        if (!read)
            read = currentShowState();
        return *read;
    }

  private:
    std::optional<ShowState> read;
};

// The window title's note, made anew only when what it is made from changed: the music's own note, the
// scene shown and whether H holds it.
class TitleNote {
  public:
    void follow(std::string musicNote, const ShowState &show) {
        if (made && musicNote == music && show.position == position && show.holding == holding)
            return;
        made = true;
        music = std::move(musicNote);
        position = show.position;
        holding = show.holding;
        setWindowTitleNote(titleNote(music, show));
    }

  private:
    bool made = false;
    std::string music;
    int position = 0;
    bool holding = false;
};

// The overlay over each frame the plug-in presents, unless the options leave it out: the notes follow the
// state that frame ended with, keys and scene changes included. Made on the plug-in's GL context, and let go
// while the context is still there.
class FrameOverlay {
  public:
    FrameOverlay(bool wanted, ShowNotes &notes, FrameShow &show, const Stopwatch &clock) {
        if (!wanted)
            return;
        overlay = std::make_unique<TextOverlay>();
        setFrameOverlay([this, &notes, &show, &clock] {
            const double now = clock.seconds();
            notes.follow(show.state(), now);
            overlay->draw(notes.text(now), display.width, display.height);
        });
    }
    ~FrameOverlay() {
        if (overlay)
            setFrameOverlay(nullptr);
    }
    FrameOverlay(const FrameOverlay &) = delete;
    FrameOverlay &operator=(const FrameOverlay &) = delete;

  private:
    std::unique_ptr<TextOverlay> overlay;
};

Ending play(winampVisModule &vis, AudioSource &audio, const PlayerOptions &options, long &frames) {
    frames = 0;
    // The schedule counts from the first frame, which the sound starts just before.
    std::optional<ScheduleSteering> steering;
    if (const std::optional<SceneSchedule> schedule = sceneSchedule(options)) {
        steering.emplace(*schedule);
        steering->reachFirstScene(*director, 0.0, [&](int) { drawUnseenFrame(vis); });
    }
    long started = -1;
    audio.start();
    FramePacer pacer(options.maxFps);
    const Stopwatch clock;
    ShowNotes notes;
    FrameShow frameShow;
    TitleNote title;
    const FrameOverlay overlay(options.overlay, notes, frameShow, clock);
    for (;;) {
        if (options.frames && frames >= *options.frames)
            return Ending::frameLimit;
        pacer.frameBegins(clock.seconds());
        injectKeys(options.keys, frames + 1);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            audio.handleEvent(event);
            if (isHelpKey(event))
                notes.toggleKeys();
            if (handleDisplayEvent(event) == DisplayRequest::quit)
                return Ending::windowClosed;
        }
        if (audio.finished())
            return Ending::musicEnded;
        audio.fill(vis);
        ++frames;
        if (steering)
            steering->beforeFrame(*director, clock.seconds());
        frameShow.frameBegins();
        const bool escaped = vis.Render(&vis) != 0;
        const ShowState &show = frameShow.state();
        title.follow(audio.titleNote(), show);
        sayEachSceneStart(show, started);
        loudestLevel = std::max(loudestLevel, controls.level);
        if (escaped)
            return Ending::visualisation;
        waitUntil(clock, pacer.frameShown(clock.seconds(), displayRefreshRate()));
    }
}

// An error that ends the player before it has shown anything: said, and shown in a box where boxes are
// what the person sees.
int complain(const std::string &message, int status) {
    sayEndingError(message);
    return endOnErrors(status);
}

// Whether SDL's audio started; without it the music is shown in silence.
bool startSound() {
    const bool sound = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!sound)
        std::fprintf(stderr, "tannix: no sound (%s); the music is shown in silence\n", SDL_GetError());
    return sound;
}

void note(const std::string &line) { std::fprintf(stderr, "tannix: %s\n", line.c_str()); }

// The display asked for, where it is there. One the command line names and SDL does not see ends the start;
// one from the settings file gives way to the first. False, with the exit status, when the start ends.
bool checkDisplay(PlayerOptions &options, bool fromCommandLine, const std::string &settingsPath,
                  int &status) {
    if (!options.display || *options.display == 0)
        return true;
    const std::optional<int> count = countDisplays();
    if (!count || *options.display < *count)
        return true;
    const std::string there = *count == 1 ? "only display 0 is there"
                                          : "displays 0 to " + std::to_string(*count - 1) + " are there";
    if (fromCommandLine) {
        status = complain("--display " + std::to_string(*options.display) + ": " + there +
                              " (tannix --list-displays names them)",
                          badInput);
        return false;
    }
    note(settingsPath + ": display " + std::to_string(*options.display) + " is not there (" + there +
         "); the first display, 0, is used");
    options.display = 0;
    return true;
}

// A different order every run: the clock's nanoseconds.
uint32_t shuffleSeed() { return uint32_t(std::chrono::system_clock::now().time_since_epoch().count()); }

// The files, or the demo track, played through the sound device. Nothing, with the exit status in `status`,
// when no file can be played; the first file is opened before SDL's audio starts so that a bad one costs
// one line only.
std::unique_ptr<AudioSource> openPlayback(const PlayerOptions &options, int &status) {
    if (options.musicFiles.empty()) {
        std::unique_ptr<MusicSource> demo = openDemoTrack();
        const bool sound = startSound();
        std::printf("tannix: playing the demo track, %s\n", wholeClockText(demo->seconds()).c_str());
        return std::make_unique<FilePlayback>(std::move(demo), openDemoTrack(), sound);
    }
    Playlist playlist(options.musicFiles, options.shuffle, options.loop, shuffleSeed());
    std::optional<LoadedTrack> first = readFirstTrack(playlist);
    if (!first) {
        status = badInput;
        return nullptr;
    }
    const bool sound = startSound();
    return std::make_unique<AlbumPlayback>(std::move(playlist), std::move(*first), sound);
}

// The music the options ask for. SDL's event queue is running; its audio is started where the music needs it.
std::unique_ptr<AudioSource> openMusic(const PlayerOptions &options, int &status) {
    if (options.signal)
        return makeSyntheticSource(*options.signal);
    return options.listen ? openListening(options, status) : openPlayback(options, status);
}

// SDL hands a window title to X through the C library's character conversion: in the C locale a process
// starts in, any character beyond ASCII makes it keep the old title and write a garbled one beside it. The
// person's own locale where it is UTF-8, else C.UTF-8, which every glibc has; only the character type, so
// that numbers are still written with a point.
void useUtf8Characters() {
    if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

int main(int argc, char **argv) {
    useUtf8Characters();
    // Whoever started the player without a terminal reads no stderr: the errors that end it come in a box
    // too, unless the run is unattended. Before the command line is read, that is not known yet.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    showEndingErrorsInABox(!terminal);
    answerMessageBoxes(std::nullopt, false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    if (parsed.error != OptionError::none)
        return complain(describeOptionError(parsed) + " (see tannix --help)", badInput);
    showEndingErrorsInABox(!terminal && !parsed.options.frames);
    if (parsed.options.help) {
        std::fputs(playerUsage, stdout);
        return done;
    }
    if (parsed.options.listDevices)
        return listDevices();
    if (parsed.options.listDisplays)
        return listDisplays();
    const std::string settingsPath = platform::userConfigFile(platform::processEnvironment(), "tannix.ini");
    const SettingsRead settings = readPlayerSettingsFile(settingsPath);
    for (const std::string &line : settings.notes)
        note(line);
    PlayerOptions options = parsed.options;
    fillFromSettings(options, settings.settings);

    // Only the event queue and, for music, the sound: the plug-in starts the video subsystem itself and
    // reports when it cannot.
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
        return complain(std::string("SDL could not start: ") + SDL_GetError(), failed);
    int status = done;
    if (!checkDisplay(options, parsed.options.display.has_value(), settingsPath, status)) {
        quitSdl();
        return status;
    }
    std::unique_ptr<AudioSource> audio = openMusic(options, status);
    if (!audio) {
        quitSdl();
        return endOnErrors(status);
    }
    std::fflush(stdout);

    winampVisHeader *header = winampVisGetHeader();
    winampVisModule *vis = header ? header->getModule(0) : nullptr;
    if (!vis) {
        audio.reset();
        quitSdl();
        return complain("the plug-in offers no visualisation", failed);
    }

    if (options.dataDirectory)
        platform::setLibraryDirectory(*options.dataDirectory);
    if (options.size)
        requestDisplaySize(options.size->width, options.size->height);
    else
        for (const std::string &line : settingsNotes(vis))
            note(line);
    chooseDisplay(options.display.value_or(0));
    answerMessageBoxes(options.fullscreen, options.frames.has_value());

    vis->hwndParent = nullptr;
    vis->hDllInstance = nullptr;
    vis->sRate = 44100;
    vis->nCh = 2;
    if (vis->Init(vis) != 0) {
        audio.reset();
        quitSdl();
        // Not in a box of its own: the plug-in has shown why in its own (or the person said No).
        std::fprintf(stderr, "tannix: the visualisation could not start\n");
        return failed;
    }
    long frames = 0;
    const Stopwatch playing;
    const Ending ending = play(*vis, *audio, options, frames);
    const double seconds = playing.seconds();
    // Said before the devices are let go, and flushed, so that whoever waits for the line sees the run end.
    if (options.frames || ending == Ending::musicEnded) {
        std::printf("tannix: rendered %ld frames; %s\n", frames, describeEnding(ending));
        std::printf("tannix: the loudest level was %d of 127\n", int(loudestLevel));
        // The pace the run kept, start-up not counted: for the person, and for the tests of the pacing.
        if (seconds > 0.0)
            std::printf("tannix: %.1f frames per second over %.2f seconds\n", double(frames) / seconds,
                        seconds);
        std::fflush(stdout);
    }
    vis->Quit(vis);
    audio.reset();
    quitSdl();
    return done;
}
