// music_source.cpp — the clip source copies straight out of the clip.
#include "music_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

size_t ClipSource::read(float *out, size_t count) {
    const int64_t total = frames();
    // A seek may leave next past the end; without this test the negative difference would become a
    // huge size_t.
    if (next >= total)
        return 0;
    const size_t n = std::min(count, size_t(total - next));
    const size_t width = size_t(clip->channels);
    std::copy_n(clip->samples.data() + size_t(next) * width, n * width, out);
    next += int64_t(n);
    return n;
}

std::string momentText(double seconds) {
    // Rounding before splitting lets the carry through: 59.96 s becomes 600 tenths and reads
    // "1:00.0", not "0:60.0".
    const long tenths = std::lround(std::max(seconds, 0.0) * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}
