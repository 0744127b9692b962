// frame_meter.h — the two figures every frame benchmark reports, and the heap allocations it made.
//   the row's time (real time): the full frame, our calls and the GL driver's work, which ends in glFinish
//   ourCPU_us:                  the calling thread's CPU time in our code for the frame (update and draw, or
//                               Render), geometry and call submission up to the driver; the driver's own
//                               threads and glFinish's wait are not in it
//   allocs:                     heap allocations in a typical frame: the median over the frames (global
//                               operator new, counted in this program). The GL driver's shader compiler also
//                               allocates through it, in the few frames where the GL state takes a new
//                               combination; the median leaves those out and keeps anything of ours that
//                               allocates every frame.
// Frame benchmarks run a fixed number of iterations with the virtual clock stepped one sixtieth of a second
// each, so that every row, and every run, times the same moments of a scene.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

// Allocations so far, counted by the replaced global operator new (frame_meter.cpp).
uint64_t heapAllocations();

inline constexpr int measuredFrames = 120;
inline constexpr uint64_t frameStepMicroseconds = 16667;

class FrameMeter {
  public:
    FrameMeter() { perFrame.reserve(1024); }

    // Around our own part of one frame.
    void begin() {
        allocationsBefore = heapAllocations();
        cpuBefore = threadSeconds();
    }
    void end() {
        cpuSeconds += threadSeconds() - cpuBefore;
        if (perFrame.size() < perFrame.capacity())
            perFrame.push_back(heapAllocations() - allocationsBefore);
    }
    void report(benchmark::State &state) const {
        state.counters["ourCPU_us"] =
            benchmark::Counter(cpuSeconds * 1e6, benchmark::Counter::kAvgIterations);
        std::vector<uint64_t> sorted = perFrame;
        std::sort(sorted.begin(), sorted.end());
        state.counters["allocs"] = sorted.empty() ? 0.0 : double(sorted[sorted.size() / 2]);
    }

  private:
    static double threadSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    double cpuBefore = 0, cpuSeconds = 0;
    uint64_t allocationsBefore = 0;
    std::vector<uint64_t> perFrame;
};
