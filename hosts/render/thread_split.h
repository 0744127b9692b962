// thread_split.h — how the renderer shares the machine's cores between the three that want them: Mesa's
// rasteriser threads (llvmpipe draws each frame in tiles on LP_NUM_THREADS threads), x264's threads in the
// ffmpeg program, and our own GL thread and frame writer. Left alone, llvmpipe and x264 each take every core
// for themselves.
// The user's own LP_NUM_THREADS, or TANNIX_X264_THREADS for the encoder, is always kept.
#pragma once

// How many threads of each, for a process allowed `cores` cores.
struct ThreadSplit {
    int rasteriser; // llvmpipe's threads; 0 draws on the GL thread itself
    int encoder;    // x264's frame threads (ffmpeg's -threads); 0 leaves the choice to x264
};
ThreadSplit defaultThreadSplit(int cores);

// The cores this process may run on (its affinity, as taskset sets it).
int coresAllowed();

// Sets LP_NUM_THREADS for the split, unless the user has: before the offscreen display starts, since
// llvmpipe reads it once, when it starts.
void shareCoresWithRasteriser();

// x264's threads for the video: TANNIX_X264_THREADS when set to a number, else the split's.
int encoderThreads();
