// time_text.cpp — the parts are read as whole numbers and one decimal fraction, so that what the person
// wrote is all that is accepted; the value is then worked out in double precision.
#include "time_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool allDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whole digits with at most one decimal point between digits: "12", "12.5"; none otherwise.
std::optional<double> decimal(std::string_view text) {
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (!allDigits(whole) || whole.size() > 9)
        return std::nullopt;
    double value = 0;
    for (char c : whole)
        value = value * 10 + (c - '0');
    if (point == std::string_view::npos)
        return value;
    const std::string_view fraction = text.substr(point + 1);
    if (!allDigits(fraction) || fraction.size() > 9)
        return std::nullopt;
    double scale = 0.1;
    for (char c : fraction) {
        value += (c - '0') * scale;
        scale /= 10;
    }
    return value;
}

} // namespace

std::optional<double> parseTime(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
        if (colon == std::string_view::npos)
            break;
        from = colon + 1;
    }
    if (parts.size() > 3)
        return std::nullopt;
    double seconds = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::string_view part = parts[i];
        if (!last && !allDigits(part))
            return std::nullopt;
        const std::optional<double> value = decimal(part);
        if (!value)
            return std::nullopt;
        // Every part after the first is two digits below 60 (a fraction may follow the last).
        if (i > 0 && (part.size() < 2 || part.substr(0, 2).find('.') != std::string_view::npos ||
                      (part.size() > 2 && part[2] != '.') || *value >= 60))
            return std::nullopt;
        seconds = seconds * 60 + *value;
    }
    return seconds;
}

std::string clockText(double seconds) {
    const long long milliseconds = std::llround(std::max(0.0, seconds) * 1000);
    const long long whole = milliseconds / 1000, hours = whole / 3600, minutes = whole / 60 % 60;
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", hours, minutes, whole % 60,
                      milliseconds % 1000);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", minutes, whole % 60, milliseconds % 1000);
    return text;
}

std::string wholeClockText(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}
