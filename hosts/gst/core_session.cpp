// core_session.cpp — the same steps as tannix-render's, in the same order: the virtual clock set to a running
// system's an hour in at Init, the walk through the ring to the first scene with its unseen frames taking the
// music just before the first moment, then per frame the schedule, the spectrum, Render, and the clock one
// frame on. The frame is read in the video's own byte order, which GL turns for us where it keeps another.
#include "core_session.h"

#include "offscreen_answers.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/display_egl.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "scene/SceneRing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int64_t sampleAt(FrameRate rate, int64_t frame, int sampleRate) {
    return std::llround(rate.moment(frame) * sampleRate);
}

std::string CoreSession::start(int w, int h, const std::string &dataDir, MusicSource &music) {
    stop();
    std::string said;
    // No person to ask: the start-up question has its offscreen answer, and every other box is what went
    // wrong.
    platform::setMessageAnswerer([&said](const platform::MessageRequest &request) {
        if (!isStartUpQuestion(request))
            said += (said.empty() ? "" : "; ") + request.caption + ": " + request.text;
        return offscreenAnswer(request);
    });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    platform::setLibraryDirectory(dataDir);
    winampVisModule *module = winampVisGetHeader()->getModule(0);
    if (const std::string problem = offscreenSizeProblem(w, h); !problem.empty())
        return problem;
    requestDisplaySize(w, h);
    module->sRate = music.sampleRate();
    module->nCh = music.channels();
    const int failed = module->Init(module);
    platform::setMessageAnswerer(offscreenAnswer);
    if (failed != 0)
        return said.empty() ? "the visualisation could not start" : said;
    vis = module;
    width = w;
    height = h;
    runner.emplace(*vis, FrameRate{}, &music, SyntheticSignal::silent);
    firstFrame = true;
    rows.assign(size_t(w) * size_t(h) * 4, 0);
    return "";
}

void CoreSession::stop() {
    if (!vis)
        return;
    vis->Quit(vis);
    vis = nullptr;
    runner.reset();
}

void CoreSession::setMusic(MusicSource &music) {
    if (runner)
        runner->setMusic(music);
}

void CoreSession::setSchedule(const SceneSchedule &schedule) { steering.emplace(schedule); }

void CoreSession::render(int64_t frame, FrameRate rate, bool hold, float gain, uint8_t *pixels, int stride,
                         bool bgrx) {
    if (!vis || !director || !steering)
        return;
    runner->setRate(rate);
    const double seconds = rate.moment(frame);
    if (firstFrame) {
        firstFrame = false;
        reachFirstScene(*runner, *steering, *director, seconds);
    }
    controls.gain = gain;
    if (director->holding() != hold)
        director->toggleHold();
    steering->beforeFrame(*director, seconds);
    runner->render(seconds);

    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, bgrx ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(y) * size_t(stride), rows.data() + size_t(height - 1 - y) * row, row);
}

std::optional<SceneSchedule> scheduleOf(const std::string &scenes, int scene, double seconds,
                                        std::string &error) {
    const int ring = int(sceneRing().size());
    SceneSchedule schedule;
    schedule.secondsEach = seconds;
    if (scenes.empty()) {
        schedule.positions = ringFrom(std::clamp(scene, 1, ring), ring);
        return schedule;
    }
    std::optional<std::vector<int>> positions = parseSceneList(scenes, ring, error);
    if (!positions)
        return std::nullopt;
    schedule.positions = std::move(*positions);
    return schedule;
}
