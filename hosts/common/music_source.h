// music_source.h — the one way the Linux hosts read music: a source read forward in blocks of interleaved
// float samples (full scale at ±1.0), that can jump to any frame. A music file decoded as it is read
// (audio_file.h) is one; the built-in demo track, made in memory by our own code, is another.
//
// Memory stays the same however long the music is: a source holds what it decodes next, never the whole.
// A jump (seek) is exact to the frame: the frames read after it are the frames a reading from the start
// would give there. Where a file cannot be decoded to its end, reading stops at the damage and the source
// says where (trouble()); what comes after counts as silence for the hosts.
#pragma once

#include "audio_clip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class MusicSource {
  public:
    virtual ~MusicSource() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // The length in frames as the music says before it is read (or as measured when it does not say).
    virtual int64_t frames() const = 0;
    double seconds() const { return sampleRate() > 0 ? double(frames()) / sampleRate() : 0.0; }

    // Up to `count` frames from the position into `out` (count × channels floats); fewer only where the
    // music ends or decoding stopped, and then 0 on every later read until a seek.
    virtual size_t read(float *out, size_t count) = 0;
    // The next read starts at `frame` (0 or more; at or past the end, reads give nothing).
    virtual void seek(int64_t frame) = 0;
    // The frame the next read gives.
    virtual int64_t position() const = 0;

    // Empty while all is well; once reading has stopped before the end, one line for the person:
    // "<name>: damaged at 2:31.4 (...); the rest is silence".
    virtual std::string trouble() const { return ""; }
};

// A piece of music in memory, read as a source; several sources may read one clip at once.
class ClipSource final : public MusicSource {
  public:
    explicit ClipSource(std::shared_ptr<const AudioClip> clip) : clip(std::move(clip)) {}

    int sampleRate() const override { return clip->sampleRate; }
    int channels() const override { return clip->channels; }
    int64_t frames() const override { return int64_t(clip->frames()); }
    size_t read(float *out, size_t count) override;
    void seek(int64_t frame) override { next = frame < 0 ? 0 : frame; }
    int64_t position() const override { return next; }

  private:
    std::shared_ptr<const AudioClip> clip;
    int64_t next = 0;
};

// "2:31.4": minutes and seconds to a tenth, where a source says it stopped.
std::string momentText(double seconds);
