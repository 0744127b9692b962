// file_playback.cpp — the callback copies the clip out in order and notes when; the frame asks where the
// listener is now.
#include "file_playback.h"

#include "audio_device_release.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

FilePlayback::FilePlayback(AudioClip music, bool useDevice) : clip(std::move(music)), spectrum(clip) {
    if (!useDevice)
        return;
    SDL_AudioSpec wanted = {};
    wanted.freq = clip.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Uint8(std::clamp(clip.channels, 0, 255));
    wanted.samples = 1024;
    wanted.callback = feed;
    wanted.userdata = this;
    SDL_AudioSpec obtained = {};
    // No changes allowed: SDL converts to whatever the device wants, and the callback keeps the clip's form.
    if (clip.channels > 255 || (device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0)) == 0) {
        std::fprintf(stderr, "tannix: the music cannot be heard (%s); it is shown in silence\n",
                     clip.channels > 255 ? "too many channels" : SDL_GetError());
        return;
    }
    bufferFrames = obtained.samples;
}

FilePlayback::~FilePlayback() { releaseAudioDevice(device); }

void FilePlayback::start() {
    clock.restart();
    if (device)
        SDL_PauseAudioDevice(device, 0);
}

void FilePlayback::feed(void *self, Uint8 *stream, int bytes) {
    FilePlayback &playback = *static_cast<FilePlayback *>(self);
    const AudioClip &clip = playback.clip;
    const size_t channels = size_t(clip.channels);
    const size_t frames = size_t(bytes) / (sizeof(float) * channels);
    const size_t first = size_t(std::min<int64_t>(playback.written, int64_t(clip.frames())));
    const size_t count = std::min(frames, clip.frames() - first);
    std::memcpy(stream, clip.samples.data() + first * channels, count * channels * sizeof(float));
    std::memset(stream + count * channels * sizeof(float), 0,
                size_t(bytes) - count * channels * sizeof(float));
    playback.written += int64_t(frames);
    playback.writtenAt = platform::counterValue();
}

int64_t FilePlayback::heardFrame() const {
    if (!device)
        return std::llround(clock.seconds() * clip.sampleRate);
    SDL_LockAudioDevice(device);
    const int64_t written = this->written, writtenAt = this->writtenAt;
    SDL_UnlockAudioDevice(device);
    if (written == 0)
        return 0;
    // The buffer just written starts after the one now playing, which started at the callback.
    const int64_t playingFrom = written - 2 * bufferFrames;
    const int64_t moved = std::llround(clock.secondsSince(writtenAt) * clip.sampleRate);
    return std::max<int64_t>(0, playingFrom + std::min(moved, bufferFrames));
}

void FilePlayback::fill(winampVisModule &vis) { spectrum.fill(vis, double(heardFrame()) / clip.sampleRate); }

bool FilePlayback::finished() const { return heardFrame() >= int64_t(clip.frames()); }
