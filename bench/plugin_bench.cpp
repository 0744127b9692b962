// plugin_bench.cpp — what the plug-in costs its host, on the offscreen display:
//   Init                   the whole of Init (display, director, everything the director builds)
//   FirstFrameAfterInit    from Init's return to the first presented frame (Render, then glFinish)
//   Render                 one steady-state Render, without and with waiting for the GL driver
// Run: build/linux/bin/tannix_bench
#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "synthetic_signal.h"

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
    const bool waitForDriver = state.range(0) != 0;
    winampVisModule *vis = startPlugin();
    if (vis->Init(vis) != 0)
        state.SkipWithError("Init failed");
    for (auto _ : state) {
        vis->Render(vis);
        if (waitForDriver)
            glFinish();
    }
    vis->Quit(vis);
}
BENCHMARK(Render)->Arg(0)->Arg(1)->ArgNames({"glFinish"})->Unit(benchmark::kMicrosecond);

} // namespace
