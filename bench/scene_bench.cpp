// scene_bench.cpp — what each scene of the ring costs per frame at 1024 × 768 on the offscreen display, at
// loudness 0 and 127: the full frame (the row's time) and our CPU in update and draw (ourCPU_us), over the
// same 120 frames of the scene's first two seconds every run, after a first (frame_meter.h says what each
// figure holds). frame that is not measured, in which the driver compiles its programs. The scene is built
// and started afresh on the state Init leaves, as the director would start it. Run:
// build/linux/bin/tannix_bench --benchmark_filter=SceneFrame
#include "platform/platform.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include "frame_meter.h"

#include <benchmark/benchmark.h>

namespace {

void SceneFrame(benchmark::State &state) {
    const size_t position = size_t(state.range(0));
    const float level = float(state.range(1));
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    if (vis->Init(vis) != 0) {
        state.SkipWithError("Init failed");
        return;
    }
    {
        const SceneResources &shared = director->resources();
        ScenePtr scene = sceneRing()[position].make(
            SceneArgs{40.0, 1024.0f, 768.0f, shared.scripts.get(), shared.meshes.get(), shared.model});
        scene->start(shared.textureLibrary.get());
        scene->reset();
        fillSyntheticSignal(*vis, level > 0 ? SyntheticSignal::loud : SyntheticSignal::silent, 0.0);
        // One frame first, unmeasured: the driver compiles its programs for the scene's state in it.
        auto frame = [&] {
            platform::advanceVirtualClock(frameStepMicroseconds);
            scene->update(level, vis, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            scene->draw(vis);
        };
        frame();
        glFinish();
        FrameMeter meter;
        for (auto _ : state) {
            meter.begin();
            frame();
            meter.end();
            glFinish();
        }
        meter.report(state);
        state.SetLabel(sceneRing()[position].name);
    }
    vis->Quit(vis);
    platform::clearVirtualClock();
}

void everyScene(benchmark::internal::Benchmark *benchmark) {
    for (int position = 0; position < int(sceneRing().size()); ++position)
        for (int level : {0, 127})
            benchmark->Args({position, level});
    benchmark->ArgNames({"scene", "level"});
}
BENCHMARK(SceneFrame)
    ->Apply(everyScene)
    ->Iterations(measuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
