// overlay_bench.cpp — what the player's overlay adds to a frame at 1280 × 720 on the offscreen display: one
// steady-state Render of the ring's first scene and then the overlay, drawn when Render has returned (the
// player draws it just before its swap; the offscreen display's swap, of a pbuffer, shows nothing, so the
// overlay drawn after it does the same work), over a fixed 120 frames under the virtual clock
// (frame_meter.h says what each figure holds; ourCPU_us here is Render and the overlay's draw together).
// The rows:
//   OverlayFrame/0   no overlay (--no-overlay, or nothing to show: the overlay then makes no GL call)
//   OverlayFrame/1   a scene's note in the top left corner
//   OverlayFrame/2   the note and F1's table of keys
// Run: build/linux/bin/tannix_bench --benchmark_filter=OverlayFrame
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "synthetic_signal.h"
#include "text_overlay.h"

#include "frame_meter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void OverlayFrame(benchmark::State &state) {
    platform::setMessageAnswerer([](const platform::MessageRequest &) { return int(platform::answerNo); });
    platform::setVirtualClock(uint64_t(3600) * 1000000u);
    requestDisplaySize(1280, 720);
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    fillSyntheticSignal(*vis, SyntheticSignal::loud, 0.0);
    if (vis->Init(vis) != 0) {
        state.SkipWithError("Init failed");
        clearDisplaySizeRequest();
        return;
    }
    {
        OverlayText text;
        if (state.range(0) >= 1)
            text.notes = {"1 Cube stack"};
        if (state.range(0) >= 2)
            text.keys = keyTable();
        const auto overlay = std::make_unique<TextOverlay>();
        const auto frame = [&] {
            vis->Render(vis);
            overlay->draw(text, display.width, display.height);
        };
        // One frame first, unmeasured: the driver compiles its programs and the overlay makes its font.
        platform::advanceVirtualClock(frameStepMicroseconds);
        frame();
        glFinish();
        FrameMeter meter;
        for (auto _ : state) {
            platform::advanceVirtualClock(frameStepMicroseconds);
            meter.begin();
            frame();
            meter.end();
            glFinish();
        }
        meter.report(state);
    }
    vis->Quit(vis);
    clearDisplaySizeRequest();
    platform::clearVirtualClock();
}
BENCHMARK(OverlayFrame)
    ->DenseRange(0, 2)
    ->Iterations(measuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
