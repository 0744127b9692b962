// file_playback.cpp — the callback copies the clip out in order and notes when; the frame asks where the
// listener is now.
#include "file_playback.h"

#include "audio_device_release.h"
#include "platform/platform.h"
#include "playback_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

FilePlayback::FilePlayback(AudioClip music, bool useDevice) : clip(std::move(music)), spectrum(clip) {
    if (useDevice)
        device = openPlaybackDevice(clip.sampleRate, clip.channels, feed, this, bufferFrames);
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
    return heardFrameOf(written, clock.secondsSince(writtenAt), clip.sampleRate, bufferFrames);
}

void FilePlayback::fill(winampVisModule &vis) { spectrum.fill(vis, double(heardFrame()) / clip.sampleRate); }

bool FilePlayback::finished() const { return heardFrame() >= int64_t(clip.frames()); }
