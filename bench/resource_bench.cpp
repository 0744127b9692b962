// resource_bench.cpp — what each resource costs at start-up, on the offscreen display's GL context:
// the five painted textures, the four sphere meshes, the head model, the 23 pictures.
// Run: build/linux/bin/tannix_bench --benchmark_filter=Build
#include "platform/platform.h"
#include "plugin/vis.h"
#include "resources/Loader3ds.h"
#include "resources/Model3ds.h"
#include "resources/ScriptTextureSet.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <benchmark/benchmark.h>

namespace {

// Init once for its GL context, then build the resource again and again inside it.
class PluginContext {
  public:
    PluginContext() {
        platform::setMessageAnswerer(
            [](const platform::MessageRequest &) { return int(platform::answerNo); });
        vis = winampVisGetHeader()->getModule(0);
        ok = vis->Init(vis) == 0;
    }
    ~PluginContext() { vis->Quit(vis); }
    winampVisModule *vis;
    bool ok;
};

template <class Build> void measure(benchmark::State &state, Build build) {
    PluginContext context;
    if (!context.ok)
        state.SkipWithError("Init failed");
    for (auto _ : state)
        build(context.vis);
}

void BuildScriptTextures(benchmark::State &state) {
    measure(state, [](winampVisModule *) { ScriptTextureSet set; });
}
BENCHMARK(BuildScriptTextures)->Unit(benchmark::kMillisecond);

void BuildSphereMeshes(benchmark::State &state) {
    measure(state, [](winampVisModule *) { SphereMeshSet set; });
}
BENCHMARK(BuildSphereMeshes)->Unit(benchmark::kMillisecond);

void BuildHeadModel(benchmark::State &state) {
    measure(state, [](winampVisModule *vis) {
        Model3ds model;
        Loader3ds().import(model, resourcePath(vis, resourceFile("face.3ds")));
    });
}
BENCHMARK(BuildHeadModel)->Unit(benchmark::kMillisecond);

void BuildTextureLibrary(benchmark::State &state) {
    measure(state, [](winampVisModule *vis) { TextureLibrary library(vis); });
}
BENCHMARK(BuildTextureLibrary)->Unit(benchmark::kMillisecond);

} // namespace
