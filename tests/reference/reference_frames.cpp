// reference_frames.cpp — the frame loop is the director's (frame timer, advance, update, then the clear,
// depth test and identity matrix of its draw) with the level tracked from the demo track as Render tracks it,
// gain 1 and the default band; the clock moves one thirtieth of a second a frame, as tannix-render's does.
// The demo track is made once per process and shared by every picture.
#include "reference_frames.h"

#include "audio/level.h"
#include "demo_track.h"
#include "music_spectrum.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scene/FrameTimer.h"
#include "scene/SceneDirector.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int framesPerSecond = 30;
constexpr int leadInFrames = 2 * framesPerSecond;
// One fixed state before every scene is built: what its constructor and its start draw (textures, modes,
// positions) is the same on every run, whatever ran before it in the process.
constexpr uint32_t randomState = 0;

// The scene built and started afresh, run for the lead-in up to the moment; its last frame.
std::vector<uint8_t> renderMoment(winampVisModule *vis, const SceneEntry &entry,
                                  const ReferenceMoment &moment) {
    const SceneResources &shared = director->resources();
    seedRand15(randomState);
    ScenePtr scene = entry.make(SceneArgs{40.0, float(referenceWidth), float(referenceHeight),
                                          shared.scripts.get(), shared.meshes.get(), shared.model});
    scene->start(shared.textureLibrary.get());
    scene->reset();

    const std::unique_ptr<MusicSource> music = openDemoTrack();
    MusicSpectrum spectrum(*music);
    FrameTimer timer;
    const Controls defaults;
    float level = 0.0f;
    for (int frame = 0; frame < leadInFrames; ++frame) {
        spectrum.fill(*vis, moment.seconds - double(leadInFrames - 1 - frame) / framesPerSecond);
        level = trackLevel(vis, level, defaults.bandStart, defaults.bandEnd);
        timer.tick();
        scene->advance(timer.step());
        scene->update(level, vis, defaults.gain);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(vis);
        platform::advanceVirtualClock(1000000u / framesPerSecond);
    }
    return readReferenceView();
}

} // namespace

std::vector<uint8_t> readReferenceView() {
    std::vector<uint8_t> bottomUp(size_t(referenceWidth) * referenceHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, referenceWidth, referenceHeight, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = size_t(referenceWidth) * 3;
    for (int y = 0; y < referenceHeight; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(referenceHeight - 1 - y) * row), row,
                    topDown.begin() + std::ptrdiff_t(size_t(y) * row));
    return topDown;
}

StartedPlugin::StartedPlugin() {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    winampVisModule *module = winampVisGetHeader()->getModule(0);
    platform::setProfileOverride(module->description, "width", 640);
    platform::setProfileOverride(module->description, "height", 480);
    if (module->Init(module) != 0)
        return;
    vis = module;
    resizeView(referenceWidth, referenceHeight);
}

StartedPlugin::~StartedPlugin() {
    if (vis)
        vis->Quit(vis);
    platform::clearProfileOverrides();
    platform::clearVirtualClock();
    platform::setMessageAnswerer(nullptr);
}

std::string referenceFileName(const SceneEntry &entry, const ReferenceMoment &moment) {
    return std::string(entry.name) + "-" + moment.name + ".png";
}

std::vector<uint8_t> renderReferencePicture(const SceneEntry &entry, const ReferenceMoment &moment) {
    StartedPlugin plugin;
    return plugin.vis ? renderMoment(plugin.vis, entry, moment) : std::vector<uint8_t>{};
}
