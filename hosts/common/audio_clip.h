// audio_clip.h — a piece of music in memory: interleaved float samples (full scale at ±1.0), the sample rate
// and the channel count. The demo track as it is made, and the blocks the player's stream plays a file in;
// the hosts read music through a music source (music_source.h), never a whole file as one clip.
#pragma once

#include <cstddef>
#include <vector>

struct AudioClip {
    std::vector<float> samples; // frames × channels, interleaved
    int sampleRate = 0;
    int channels = 0;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};
