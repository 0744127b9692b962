// thread_split.h — how the renderer shares the machine's cores between the three that want them: Mesa's
// rasteriser threads (llvmpipe draws each frame in tiles on LP_NUM_THREADS threads), x264's threads in the
// ffmpeg program, and our own GL thread and frame writer. llvmpipe is given every core the process may use,
// and x264 is left to its own choice.
// The user's own LP_NUM_THREADS, or TANNIX_X264_THREADS for the encoder, is always kept.
#pragma once

// The cores this process may run on (its affinity, as taskset sets it).
int coresAllowed();

// Sets LP_NUM_THREADS to coresAllowed(), unless the user has: before the offscreen display starts, since
// llvmpipe reads it once, when it starts.
void shareCoresWithRasteriser();

// x264's threads for the video (ffmpeg's -threads): TANNIX_X264_THREADS when set to a number, else 0, which
// leaves the choice to x264.
int encoderThreads();
