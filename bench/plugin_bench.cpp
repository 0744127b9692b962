// plugin_bench.cpp — what the plug-in costs its host, on the offscreen display:
//   Init                   the whole of Init (display, director, everything the director builds)
//   FirstFrameAfterInit    from Init's return to the first presented frame (Render, then glFinish)
//   Render                 one steady-state Render of the ring's first scene: the full frame (the row's time,
//                          glFinish included) and our CPU in Render (ourCPU_us), over a fixed 120 frames
//                          under the virtual clock (frame_meter.h)
// Run: build/linux/bin/tannix_bench
#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "synthetic_signal.h"

#include "frame_meter.h"

#include <benchmark/benchmark.h>

namespace {

winampVisModule *startPlugin() {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    fillSyntheticSignal(*vis, SyntheticSignal::loud, 0.0);
    return vis;
}

void Init(benchmark::State &state) {
    winampVisModule *vis = startPlugin();
    for (auto _ : state) {
        if (vis->Init(vis) != 0)
            state.SkipWithError("Init failed");
        state.PauseTiming();
        vis->Quit(vis);
        state.ResumeTiming();
    }
}
BENCHMARK(Init)->Unit(benchmark::kMillisecond);

void FirstFrameAfterInit(benchmark::State &state) {
    winampVisModule *vis = startPlugin();
    for (auto _ : state) {
        state.PauseTiming();
        if (vis->Init(vis) != 0)
            state.SkipWithError("Init failed");
        state.ResumeTiming();
        vis->Render(vis);
        glFinish();
        state.PauseTiming();
        vis->Quit(vis);
        state.ResumeTiming();
    }
}
BENCHMARK(FirstFrameAfterInit)->Unit(benchmark::kMillisecond);

void Render(benchmark::State &state) {
    winampVisModule *vis = startPlugin();
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    if (vis->Init(vis) != 0)
        state.SkipWithError("Init failed");
    // One frame first, unmeasured: the driver compiles its programs in it.
    platform::advanceVirtualClock(frameStepMicroseconds);
    vis->Render(vis);
    glFinish();
    FrameMeter meter;
    for (auto _ : state) {
        platform::advanceVirtualClock(frameStepMicroseconds);
        meter.begin();
        vis->Render(vis);
        meter.end();
        glFinish();
    }
    meter.report(state);
    vis->Quit(vis);
    platform::clearVirtualClock();
}
BENCHMARK(Render)->Iterations(measuredFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
