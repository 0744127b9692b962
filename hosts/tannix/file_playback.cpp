// file_playback.cpp — the callback reads the music on in order and notes when; the frame asks where the
// listener is now.
#include "file_playback.h"

#include "audio_device_release.h"
#include "platform/platform.h"
#include "playback_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Two readers go through the same music. The device's callback pulls frames from one source and
// notes how many it handed over and when; the picture turns that into the frame now heard and
// takes the spectrum of the other source there. Without a device, the clock alone gives that
// frame.
FilePlayback::FilePlayback(std::unique_ptr<MusicSource> playedMusic, std::unique_ptr<MusicSource> shownMusic,
                           bool useDevice)
    : played(std::move(playedMusic)), shown(std::move(shownMusic)), spectrum(*shown),
      rate(played->sampleRate()), channels(played->channels()) {
    if (useDevice)
        device = openPlaybackDevice(rate, channels, feed, this, bufferFrames);
}

FilePlayback::~FilePlayback() { releaseAudioDevice(device); }

void FilePlayback::start() {
    clock.restart();
    if (device)
        SDL_PauseAudioDevice(device, 0);
}

void FilePlayback::feed(void *self, Uint8 *stream, int bytes) {
    FilePlayback &playback = *static_cast<FilePlayback *>(self);
    const size_t width = size_t(playback.channels);
    const size_t frames = size_t(bytes) / (sizeof(float) * width);
    const size_t count = playback.played->read(reinterpret_cast<float *>(stream), frames);
    // A short read is filled up with silence: 1000 of 1024 stereo frames leave 24 * 2 * 4 = 192
    // bytes to zero.
    std::memset(stream + count * width * sizeof(float), 0, size_t(bytes) - count * width * sizeof(float));
    // Silence counts too, so the heard frame can reach the music's end and finished() turn true.
    playback.written += int64_t(frames);
    playback.writtenAt = platform::counterValue();
}

int64_t FilePlayback::heardFrame() const {
    if (!device)
        return std::llround(clock.seconds() * rate);
    // Keeps the callback out, so that both numbers come from the same call.
    SDL_LockAudioDevice(device);
    const int64_t written = this->written, writtenAt = this->writtenAt;
    SDL_UnlockAudioDevice(device);
    return heardFrameOf(written, clock.secondsSince(writtenAt), rate, bufferFrames);
}

void FilePlayback::fill(winampVisModule &vis) { spectrum.fill(vis, double(heardFrame()) / rate); }

bool FilePlayback::finished() const { return heardFrame() >= shown->frames(); }
