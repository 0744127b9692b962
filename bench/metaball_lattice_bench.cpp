// metaball_lattice_bench.cpp — the parts of one metaball lattice frame, beside the full frame that
// SceneFrame/scene:<its ring index> times:
//   MetaballLatticeOwnCode/level   our own computing: the scene's update (the private surface's balls, field
//                                  and normals, the pulse) and the polygonising of the surface, without
//                                  any draw call; what is left of the full frame is the GL driver's
//   MetaballLatticeList/level      building the display list: generating it, recording the private scene's
//                                  draw into it (polygonising included) and deleting it, as every draw does
// A fixed 120 frames under the virtual clock at 1024 × 768 on the offscreen display, as in scene_bench.cpp.
// Run: build/linux/bin/tannix_bench --benchmark_filter=MetaballLattice
#include "platform/platform.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "scenes/MetaballLatticeScene.h"

#include "frame_meter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Runs `measured` once per iteration on a started lattice scene, after an update that is not measured
// unless `measured` makes it.
template <class Measured> void latticeRow(benchmark::State &state, bool updateOutside, Measured measured) {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    if (vis->Init(vis) != 0) {
        state.SkipWithError("Init failed");
        return;
    }
    {
        const float level = float(state.range(0));
        auto scene = std::make_unique<MetaballLatticeScene>(40.0, 1024.0f, 768.0f);
        scene->start(director->resources().textureLibrary.get());
        scene->reset();
        FrameMeter meter;
        for (auto _ : state) {
            platform::advanceVirtualClock(frameStepMicroseconds);
            if (updateOutside) {
                state.PauseTiming();
                scene->update(level, vis, 1.0f);
                state.ResumeTiming();
            }
            meter.begin();
            measured(*scene, level, vis);
            meter.end();
            glFinish();
        }
        meter.report(state);
    }
    vis->Quit(vis);
    platform::clearVirtualClock();
}

void MetaballLatticeOwnCode(benchmark::State &state) {
    latticeRow(state, false, [](MetaballLatticeScene &scene, float level, winampVisModule *vis) {
        scene.update(level, vis, 1.0f);
        scene.inner.polygoniseSurface();
        benchmark::DoNotOptimize(scene.inner.positions);
    });
}

void MetaballLatticeList(benchmark::State &state) {
    latticeRow(state, true, [](MetaballLatticeScene &scene, float, winampVisModule *vis) {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        scene.inner.draw(vis);
        glEndList();
        glDeleteLists(list, 1);
    });
}

BENCHMARK(MetaballLatticeOwnCode)
    ->Arg(0)
    ->Arg(127)
    ->ArgNames({"level"})
    ->Iterations(measuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MetaballLatticeList)
    ->Arg(0)
    ->Arg(127)
    ->ArgNames({"level"})
    ->Iterations(measuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
