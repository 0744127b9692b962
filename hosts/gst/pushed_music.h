// pushed_music.h — music that arrives in blocks, as a stream hands it over, read by MusicSpectrum as any
// other music source. Frames are numbered from the music's beginning (a block says where it starts), so that
// the spectrum of a moment is taken from the samples just before it, exactly as from a file.
//
// Only a stretch is kept: what lies before the oldest frame a reader may still ask for is let go. A read
// never waits: frames that never came (before the kept stretch, or in a gap the stream left) read as silence,
// and a read past the newest frame gives what there is.
#pragma once

#include "music_source.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PushedMusic final : public MusicSource {
  public:
    PushedMusic(int sampleRate, int channels) : rate(sampleRate), width(channels > 0 ? channels : 1) {}

    int sampleRate() const override { return rate; }
    int channels() const override { return width; }
    // A stream's length is unknown: as far as it has come.
    int64_t frames() const override { return end(); }
    size_t read(float *out, size_t count) override;
    void seek(int64_t frame) override { next = frame < 0 ? 0 : frame; }
    int64_t position() const override { return next; }

    // Starts again from nothing at `frame`: the next block continues there.
    void restart(int64_t frame);
    // Appends `count` frames of interleaved samples at the end.
    void append(const float *samples, size_t count);
    void appendSilence(size_t count);
    // The frame after the newest one held.
    int64_t end() const { return first + int64_t(held.size() / size_t(width)); }
    // Lets go of the frames before `frame` (never of those after it).
    void forgetBefore(int64_t frame);

  private:
    const int rate, width;
    std::vector<float> held; // frames [first, end()), interleaved
    int64_t first = 0;
    int64_t next = 0;
};
