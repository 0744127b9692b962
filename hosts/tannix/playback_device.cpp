// playback_device.cpp — SDL's own conversion is used rather than ours: it knows the device's form, and the
// callback keeps the music's.
#include "playback_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SDL_AudioDeviceID openPlaybackDevice(int sampleRate, int channels, SDL_AudioCallback callback, void *userdata,
                                     int64_t &bufferFrames) {
    SDL_AudioSpec wanted = {};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Uint8(std::clamp(channels, 0, 255));
    wanted.samples = 1024;
    wanted.callback = callback;
    wanted.userdata = userdata;
    SDL_AudioSpec obtained = {};
    SDL_AudioDeviceID device = 0;
    // No changes allowed: SDL converts to whatever the device wants, and the callback keeps the music's form.
    if (channels > 255 || (device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0)) == 0) {
        std::fprintf(stderr, "tannix: the music cannot be heard (%s); it is shown in silence\n",
                     channels > 255 ? "too many channels" : SDL_GetError());
        return 0;
    }
    bufferFrames = obtained.samples;
    return device;
}

int64_t heardFrameOf(int64_t written, double secondsSinceWritten, int sampleRate, int64_t bufferFrames) {
    if (written == 0)
        return 0;
    // The buffer just written starts after the one now playing, which started at the callback.
    const int64_t playingFrom = written - 2 * bufferFrames;
    const int64_t moved = std::llround(secondsSinceWritten * sampleRate);
    return std::max<int64_t>(0, playingFrom + std::min(moved, bufferFrames));
}
