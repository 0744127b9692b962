// resource_bench.cpp — what each resource costs at start-up, on the offscreen display's GL context:
// the five painted textures, the four sphere meshes, the head model, the 23 pictures; and what refusing a
// picture whose header declares 64250 × 64250 pixels costs, in time and in peak memory (extra_MiB: the rise
// of the process's peak resident size over the benchmark, meaningful when it runs alone).
// Run: build/linux/bin/tannix_bench --benchmark_filter=Build
//      build/linux/bin/tannix_bench --benchmark_filter=RefuseHugePicture
#include "jpeg_fixtures.h"
#include "platform/platform.h"
#include "plugin/vis.h"
#include "resources/Loader3ds.h"
#include "resources/Model3ds.h"
#include "resources/ScriptTextureSet.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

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

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void RefuseHugePicture(benchmark::State &state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tannix-huge-" + std::to_string(::getpid()) + ".jpg");
    writeBytes(path, handmadeJpegHeader(JpegCoding::progressive, 64250, 64250));
    int messages = 0;
    platform::setMessageAnswerer([&messages](const platform::MessageRequest &) {
        ++messages;
        return int(platform::answerOk);
    });
    const long peakBefore = peakResidentKiB();
    for (auto _ : state)
        if (loadJpegImage(path.string()))
            state.SkipWithError("the picture was decoded");
    state.counters["extra_MiB"] = double(peakResidentKiB() - peakBefore) / 1024.0;
    state.counters["messages"] = benchmark::Counter(double(messages), benchmark::Counter::kAvgIterations);
    platform::setMessageAnswerer(nullptr);
    std::filesystem::remove(path);
}
BENCHMARK(RefuseHugePicture)->Unit(benchmark::kMillisecond);

} // namespace
