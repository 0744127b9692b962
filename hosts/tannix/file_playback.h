// file_playback.h — one piece of music in memory (the demo track) played through the default sound device,
// with the visualisation following what is heard rather than what was handed to the device
// (playback_device.h says how). Files, one or many, are played by AlbumPlayback, which decodes them as they
// play, on threads of their own.
//
// Without a sound device (none, or one that refuses the music's format) the music is shown unheard, in time
// with the clock, after one line on stderr: a visualiser that cannot sing still shows. A device that has
// stalled does not hold up the end: it is closed without waiting on it for long (audio_device_release.h).
#pragma once

#include "audio_source.h"
#include "music_source.h"
#include "music_spectrum.h"
#include "stopwatch.h"

#include <cstdint>
#include <memory>
#include <string>

class FilePlayback final : public AudioSource {
  public:
    // Two sources of the same music: `played` is read by the sound device's callback, so it must be music
    // in memory, which never waits; `shown` is read by the picture. SDL's audio must be started when a
    // device is wanted; with `useDevice` false the music is never heard.
    FilePlayback(std::unique_ptr<MusicSource> played, std::unique_ptr<MusicSource> shown, bool useDevice);
    ~FilePlayback() override;
    FilePlayback(const FilePlayback &) = delete;
    FilePlayback &operator=(const FilePlayback &) = delete;

    void start() override;
    void fill(winampVisModule &vis) override;
    bool finished() const override;

    bool audible() const { return device != 0; }

  private:
    static void SDLCALL feed(void *self, Uint8 *stream, int bytes);
    int64_t heardFrame() const;

    const std::unique_ptr<MusicSource> played, shown;
    MusicSpectrum spectrum; // reads `shown`
    const int rate, channels;
    SDL_AudioDeviceID device = 0;
    int64_t bufferFrames = 0;
    Stopwatch clock;       // unheard music: time since start
    int64_t written = 0;   // frames handed to the device; guarded by the device's lock
    int64_t writtenAt = 0; // counter value at the last callback; guarded likewise
};
