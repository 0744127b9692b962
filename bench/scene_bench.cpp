// scene_bench.cpp — what each scene of the ring costs per frame at 1024 × 768 on the offscreen display:
// update + draw up to the GL driver (the geometry and the calls handed over, glFinish excluded), and the
// whole frame with the driver's work (glFinish included), at loudness 0 and 127.
// Run: build/linux/bin/tannix_bench --benchmark_filter=Scene
#include "platform/platform.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include <benchmark/benchmark.h>

namespace {

void SceneFrame(benchmark::State &state) {
    const size_t position = size_t(state.range(0));
    const float level = float(state.range(1));
    const bool waitForDriver = state.range(2) != 0;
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
        for (auto _ : state) {
            platform::advanceVirtualClock(16667);
            scene->update(level, vis, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            scene->draw(vis);
            if (waitForDriver)
                glFinish();
        }
        state.SetLabel(sceneRing()[position].name);
    }
    vis->Quit(vis);
    platform::clearVirtualClock();
}

void everyScene(benchmark::internal::Benchmark *benchmark) {
    for (int position = 0; position < int(sceneRing().size()); ++position)
        for (int level : {0, 127})
            for (int finish : {0, 1})
                benchmark->Args({position, level, finish});
    benchmark->ArgNames({"scene", "level", "glFinish"});
}
BENCHMARK(SceneFrame)->Apply(everyScene)->Unit(benchmark::kMicrosecond);

} // namespace
