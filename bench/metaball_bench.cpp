// metaball_bench.cpp — the CPU side of one metaball frame, on the offscreen display's GL context:
//   MetaballSurface/level   update (balls, field of 15,625 samples, 12,167 normals) and the polygonising of
//                           the 13,824 cells that draw does, with the GL state calls it makes per cell and
//                           triangle; without the draw call itself. A fixed 120 frames under the virtual
//                           clock, so that every run polygonises the same surfaces (the triangles counter).
// Run: build/linux/bin/tannix_bench --benchmark_filter=Metaball
#include "platform/platform.h"
#include "plugin/vis.h"
#include "resources/TextureLibrary.h"
#include "scenes/MetaballScene.h"

#include "frame_meter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void MetaballSurface(benchmark::State &state) {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    if (vis->Init(vis) != 0) {
        state.SkipWithError("Init failed");
        return;
    }
    {
        const float level = float(state.range(0));
        TextureLibrary library(vis);
        auto scene = std::make_unique<MetaballScene>(40.0, 4.0f, 1024.0f, 768.0f, 0);
        scene->start(&library);
        long triangles = 0;
        for (auto _ : state) {
            platform::advanceVirtualClock(frameStepMicroseconds);
            scene->update(level, vis, 1.0f);
            scene->polygoniseSurface();
            triangles += scene->indexCount / 3;
            benchmark::DoNotOptimize(scene->positions);
        }
        state.counters["triangles"] =
            benchmark::Counter(double(triangles), benchmark::Counter::kAvgIterations);
    }
    vis->Quit(vis);
    platform::clearVirtualClock();
}
BENCHMARK(MetaballSurface)
    ->Arg(0)
    ->Arg(127)
    ->ArgNames({"level"})
    ->Iterations(measuredFrames)
    ->Unit(benchmark::kMicrosecond);

} // namespace
