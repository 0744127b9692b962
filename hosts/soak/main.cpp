// tannix-soak — a long run of the whole ring through the plug-in's own callbacks (header, module 0, Init,
// Render per frame, Quit), offscreen, with music and a virtual clock, checking after every frame what a
// scene must leave as it found it (soak_watch.h) and watching resident memory at each scene change.
// The scenes change by themselves, as the director changes them; no key is pressed except, with --hold,
// Right to reach the position and H there. It renders, it does not save pictures: those are the renderer's.
#include "audio_file.h"
#include "demo_track.h"
#include "frame_loop.h"
#include "offscreen_answers.h"
#include "output_file.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "scene/SceneDirector.h"
#include "soak_options.h"
#include "soak_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Exit statuses.
constexpr int allWell = 0, failed = 1, badInput = 2;

int complain(const std::string &message, int status) {
    std::fprintf(stderr, "tannix-soak: %s\n", message.c_str());
    return status;
}

int answerMessage(const platform::MessageRequest &request) {
    if (!isStartUpQuestion(request))
        std::fprintf(stderr, "tannix-soak: %s: %s\n", request.caption.c_str(), request.text.c_str());
    return offscreenAnswer(request);
}

bool pluginWidth(int width) {
    for (int accepted : acceptedWidths)
        if (width == accepted)
            return true;
    return false;
}

// Init as a Winamp host calls it. The plug-in opens only at its own widths; other sizes open at 640x480
// and the view is then narrowed, as the ring tests do.
winampVisModule *startPlugin(const SoakOptions &options, const MusicSource *music) {
    platform::setMessageAnswerer(answerMessage);
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    if (options.dataDir)
        platform::setLibraryDirectory(*options.dataDir);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    const bool own = pluginWidth(options.width);
    platform::setProfileOverride(vis->description, "width", own ? options.width : 640);
    platform::setProfileOverride(vis->description, "height", own ? options.height : 480);
    vis->sRate = music ? music->sampleRate() : 44100;
    vis->nCh = music ? music->channels() : 2;
    if (vis->Init(vis) != 0) {
        complain("the visualisation could not start", failed);
        return nullptr;
    }
    if (!own)
        resizeView(options.width, options.height);
    return vis;
}

// Read from the director's scenes, so that the soak follows any change to their running times.
double ringSeconds() {
    double seconds = 0;
    for (int position = 1; position <= director->sceneCount(); ++position)
        seconds += director->scene(position)->runningTime();
    return seconds;
}

// The first frames press Right (down, up) until the held position is reached, then H once.
void pressKeysFor(const SoakOptions &options, long frame, bool &rightDown) {
    const long presses = options.hold > 0 ? options.hold - 1 : 0;
    rightDown = frame < 2 * presses && frame % 2 == 0;
    display.keyState[vkH] = options.hold > 0 && frame == 2 * presses ? 1 : 0;
}

// The music loops: the frame at `seconds` hears the music from its start again once it has ended.
double musicMoment(const MusicSource *music, double seconds) {
    return music && music->seconds() > 0 ? std::fmod(seconds, music->seconds()) : seconds;
}

bool holdReached(const SoakOptions &options) {
    if (currentRingPosition() == options.hold && director->holding())
        return true;
    complain("ring position " + std::to_string(options.hold) + " could not be held", failed);
    return false;
}

// Every frame of the run; false when a check of the held scene failed or the run was interrupted.
bool play(const SoakOptions &options, double seconds, winampVisModule &vis, MusicSource *music,
          SoakWatch &watch) {
    FrameRunner runner(vis, options.fps, music, options.level.value_or(SyntheticSignal::loud));
    const long frames = std::lround(seconds * options.fps);
    const long holdFrame = options.hold > 0 ? 2L * (options.hold - 1) : -1;
    const long framesPerScene =
        std::max(1L, std::lround(director->currentScene()->runningTime() * options.fps));
    for (long frame = 0; frame < frames; ++frame) {
        if (interruptSignal() != 0) {
            complain("interrupted", failed);
            return false;
        }
        bool rightDown = false;
        pressKeysFor(options, frame, rightDown);
        runner.render(musicMoment(music, double(frame) / options.fps), rightDown);
        display.keyState[vkH] = 0;
        const double after = double(frame + 1) / options.fps;
        watch.afterFrame(after);
        if (frame == holdFrame && !holdReached(options))
            return false;
        if (options.hold > 0 && frame > holdFrame && (frame - holdFrame) % framesPerScene == 0)
            watch.reportMemory(after);
    }
    if (options.hold > 0 && currentRingPosition() != options.hold) {
        complain("the held scene changed", failed);
        return false;
    }
    return true;
}

int summarise(const SoakWatch &watch, bool played) {
    const SoakTally &t = watch.tally();
    std::printf("frames rendered: %ld\n", t.frames);
    std::printf("GL errors: %ld\n", t.glErrors);
    std::printf("frames with changed stack depths: %ld\n", t.stackChanges);
    std::printf("frames with non-finite matrices: %ld\n", t.nonFinite);
    if (t.laterKiB < 0)
        std::printf("memory growth after the first full ring: not measured (no reading at the position where "
                    "it ended, a ring or more later)\n");
    else
        std::printf("memory growth after the first full ring: %ld KiB (trimmed, at ring position %d: %ld KiB "
                    "when the first ring ended, at most %ld KiB later; at most 1024 allowed)\n",
                    t.growthKiB(), t.baselinePosition, t.baselineKiB, t.laterKiB);
    const bool well = played && watch.allWell();
    std::printf("%s\n", well ? "all well" : "FAILED");
    return well ? allWell : failed;
}

// The music, from the file or the demo track; false after saying why the file cannot be read.
bool loadMusic(const SoakOptions &options, std::unique_ptr<MusicSource> &music) {
    if (options.level)
        return true;
    if (options.input.empty()) {
        music = openDemoTrack();
        return true;
    }
    std::unique_ptr<AudioFile> file;
    const AudioFileResult read = AudioFile::open(options.input, file);
    if (read.error != AudioFileError::none)
        complain(read.message, badInput);
    music = std::move(file);
    return read.error == AudioFileError::none;
}

int run(const SoakOptions &options) {
    std::unique_ptr<MusicSource> music;
    if (!loadMusic(options, music))
        return badInput;
    winampVisModule *vis = startPlugin(options, music.get());
    if (!vis)
        return failed;
    if (director->sceneCount() == 0) {
        vis->Quit(vis);
        return complain("the ring is empty", failed);
    }
    SoakWatch watch(ringSeconds());
    watch.reportMemory(0);
    const bool played =
        play(options, options.seconds > 0 ? options.seconds : ringSeconds(), *vis, music.get(), watch);
    const int status = summarise(watch, played);
    vis->Quit(vis);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    const auto parsed = parseSoakOptions(argc, argv);
    if (std::holds_alternative<SoakHelp>(parsed)) {
        std::fputs(soakUsage, stdout);
        return allWell;
    }
    if (const auto *error = std::get_if<SoakOptionError>(&parsed))
        return complain(error->message + " (try --help)", badInput);
    installInterruptHandlers();
    return run(std::get<SoakOptions>(parsed));
}
