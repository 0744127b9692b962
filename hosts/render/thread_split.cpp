// thread_split.cpp — the split was measured on the demo track (scripts/bench-render, and whole runs of 15 and
// 30 s): llvmpipe on every core the process may use (taskset narrows them), and
// x264 with its own choice (one and a half threads a core), which on a quiet machine was as quick
// as any fixed count on 2 cores and the quickest on 15 (a quarter of the cores took a third as long again
// at 1080p). The encoder's threads are still ours to set, for a machine shared with other work.
#include "thread_split.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sched.h>

int coresAllowed() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return std::max(CPU_COUNT(&allowed), 1);
}

void shareCoresWithRasteriser() {
    const std::string threads = std::to_string(coresAllowed());
    ::setenv("LP_NUM_THREADS", threads.c_str(), 0);
}

int encoderThreads() {
    if (const char *asked = std::getenv("TANNIX_X264_THREADS")) {
        char *end = nullptr;
        const long threads = std::strtol(asked, &end, 10);
        if (end != asked && *end == '\0' && threads >= 0 && threads <= 64)
            return int(threads);
    }
    return 0;
}
