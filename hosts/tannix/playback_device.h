// playback_device.h — what every player of music through the sound device needs: the device opened for the
// music's own form, and where the listener is in what was handed to it.
//
// The device plays one buffer while its callback fills the next, so what is heard trails what was written
// by about two buffers; between callbacks the position moves on with the clock. Buffers are kept small
// (1024 frames, 23 ms at 44.1 kHz) so that the picture is at most a frame or two away from the sound
// whatever latency the sound server adds on top.
#pragma once

#include <cstdint>

#include <SDL.h>

// The default output, opened paused for float samples of this rate and channel count, SDL converting to what
// the device wants; the callback gets `userdata`. 0, after one line on stderr saying the music is shown in
// silence, when it cannot be opened. `bufferFrames` is the size of the device's buffers.
SDL_AudioDeviceID openPlaybackDevice(int sampleRate, int channels, SDL_AudioCallback callback, void *userdata,
                                     int64_t &bufferFrames);

// The frame being heard, given the frames written so far and the seconds since the last callback.
int64_t heardFrameOf(int64_t written, double secondsSinceWritten, int sampleRate, int64_t bufferFrames);
