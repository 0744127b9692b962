// thread_split.cpp — the split was measured on the demo track (scripts/bench-render): llvmpipe on every
// core, since the drawing is the slower half on any number of cores and its threads sleep while the frame
// is read back and handed on; x264 on a quarter of them. x264's own default, one and a half threads a core,
// keeps as many frames in flight, and its threads then take turns with llvmpipe's for the same cores: on 15
// cores the 720p demo took half as long again with it as with 4; on 2 cores one encoder thread was as quick
// as any other split and took the least CPU time.
#include "thread_split.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <sched.h>

ThreadSplit defaultThreadSplit(int cores) {
    cores = std::max(cores, 1);
    return {cores, std::max(1, (cores + 2) / 4)};
}

int coresAllowed() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return std::max(CPU_COUNT(&allowed), 1);
}

void shareCoresWithRasteriser() {
    const std::string threads = std::to_string(defaultThreadSplit(coresAllowed()).rasteriser);
    ::setenv("LP_NUM_THREADS", threads.c_str(), 0);
}

int encoderThreads() {
    if (const char *asked = std::getenv("TANNIX_X264_THREADS")) {
        char *end = nullptr;
        const long threads = std::strtol(asked, &end, 10);
        if (end != asked && *end == '\0' && threads >= 0 && threads <= 64)
            return int(threads);
    }
    return defaultThreadSplit(coresAllowed()).encoder;
}
