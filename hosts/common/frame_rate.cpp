// frame_rate.cpp — only the named fractional rates are taken: "29.97" stands for 30000/1001 by convention,
// and any other fraction would be a rate no player or editor expects.
#include "frame_rate.h"

#include <charconv>
#include <cmath>
#include <utility>

long FrameRate::framesIn(double length) const {
    return std::lround(length * double(frames) / double(seconds));
}

std::string FrameRate::text() const {
    return seconds == 1 ? std::to_string(frames) : std::to_string(frames) + "/" + std::to_string(seconds);
}

namespace {

constexpr std::pair<const char *, FrameRate> namedRates[] = {
    {"23.976", FrameRate(24000, 1001)}, {"29.97", FrameRate(30000, 1001)}, {"59.94", FrameRate(60000, 1001)}};

} // namespace

std::string FrameRate::optionText() const {
    for (const auto &[name, rate] : namedRates)
        if (rate == *this)
            return name;
    return text();
}

std::optional<FrameRate> parseFrameRate(std::string_view text) {
    for (const auto &[name, rate] : namedRates)
        if (text == name)
            return rate;
    int whole = 0;
    const char *end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, whole);
    if (text.empty() || failure != std::errc() || stop != end || whole < 1 || whole > 240)
        return std::nullopt;
    return FrameRate(whole);
}
