/*
 * Reads a size by trying the fixed names first and then splitting the text at its first x, where
 * each half must be a whole number by itself, so what sizeText writes for sides from 1 reads back
 * the same.
 */
#include "display_size.h"

#include <charconv>

namespace {

struct NamedSize {
    const char *name;
    DisplaySize size;
};

constexpr NamedSize namedSizes[] = {
    {"720p", {1280, 720}},
    {"1080p", {1920, 1080}},
    {"1440p", {2560, 1440}},
    {"2160p", {3840, 2160}},
};

// A whole number from 1 that fits an int.
std::optional<int> side(std::string_view text) {
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character that is no digit, so stop != end is
    // what refuses "1080 " or the second half of "1x2x3".
    if (error != std::errc() || stop != end || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DisplaySize> parseDisplaySize(std::string_view text) {
    for (const NamedSize &named : namedSizes)
        if (text == named.name)
            return named.size;
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> width = side(text.substr(0, cross)), height = side(text.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    return DisplaySize{*width, *height};
}

std::string sizeText(const DisplaySize &size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}
