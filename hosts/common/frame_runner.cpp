// frame_runner.cpp — the virtual clock is set from the frame count (not advanced by a rounded step), so that
// it never drifts from the music's time.
#include "frame_runner.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/frame.h"
#include "plugin/vis.h"
#include "scene_schedule.h"

FrameRunner::FrameRunner(winampVisModule &vis, FrameRate fps, MusicSource *music, SyntheticSignal signal)
    : vis(vis), rate(fps), signal(signal) {
    if (music)
        spectrum.emplace(*music);
}

void FrameRunner::render(double seconds, bool rightDown) {
    if (spectrum)
        spectrum->fill(vis, seconds);
    else
        fillSyntheticSignal(vis, signal, seconds);
    display.keyState[vkRight] = rightDown ? 1 : 0;
    vis.Render(&vis);
    display.keyState[vkRight] = 0;
    platform::advanceVirtualClock(rate.microsecondsAt(frames + 1) - rate.microsecondsAt(frames));
    ++frames;
}

void reachFirstScene(FrameRunner &runner, ScheduleSteering &steering, SceneDirector &director,
                     double seconds) {
    const SceneSchedule &schedule = steering.schedule();
    const int onTheWay = framesOnTheWay(schedule.positionOf(schedule.showingAt(seconds)));
    steering.reachFirstScene(director, seconds, [&](int frame) {
        runner.render(seconds - runner.frameRate().moment(onTheWay - frame));
    });
}
