// frame_rate.h — frames per second as a ratio of whole numbers, so that the rates of television and film
// (29.97 is 30000 frames in 1001 seconds) are exact: frame n is at n × 1001/30000 s, worked out from n and
// never summed from a rounded step, so a long video does not drift from its music.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FrameRate {
    int frames = 30; // this many frames
    int seconds = 1; // in this many seconds

    constexpr FrameRate() = default;
    // Whole frames per second: a plain number reads as a rate, as on every command line.
    constexpr FrameRate(int perSecond) : frames(perSecond) {}
    constexpr FrameRate(int frames, int seconds) : frames(frames), seconds(seconds) {}

    double perSecond() const { return double(frames) / double(seconds); }
    // The moment of frame `index` (the first is 0), in seconds.
    double moment(int64_t index) const { return double(index) * double(seconds) / double(frames); }
    // The same to the nearest microsecond, in whole numbers: what a virtual clock is set to.
    uint64_t microsecondsAt(uint64_t index) const {
        return (index * 1000000u * uint64_t(seconds) + uint64_t(frames) / 2) / uint64_t(frames);
    }
    // How many frames `length` seconds hold, to the nearest.
    long framesIn(double length) const;
    // "30", or "30000/1001": as ffmpeg takes a rate.
    std::string text() const;
    // "30", or "29.97": as parseFrameRate takes it.
    std::string optionText() const;

    bool operator==(const FrameRate &) const = default;
};

// A whole number of frames per second from 1 to 240, or one of the rates of television and film written as
// people write them: 23.976, 29.97 and 59.94 (exactly 24000, 30000 and 60000 frames in 1001 seconds).
std::optional<FrameRate> parseFrameRate(std::string_view text);
