// pushed_music.cpp — the held frames sit in one vector; the ones let go are erased only once they are a
// second's worth, so that a frame's reading does not move the whole stretch each time.
#include "pushed_music.h"

#include <algorithm>

size_t PushedMusic::read(float *out, size_t count) {
    const size_t w = size_t(width);
    const int64_t stop = std::min(next + int64_t(count), end());
    if (stop <= next)
        return 0;
    const size_t given = size_t(stop - next);
    const int64_t silent = std::clamp<int64_t>(first - next, 0, int64_t(given));
    std::fill_n(out, size_t(silent) * w, 0.0f);
    const int64_t from = next + silent;
    std::copy(held.begin() + std::ptrdiff_t(size_t(from - first) * w),
              held.begin() + std::ptrdiff_t(size_t(stop - first) * w), out + size_t(silent) * w);
    next = stop;
    return given;
}

void PushedMusic::restart(int64_t frame) {
    held.clear();
    first = frame;
}

void PushedMusic::append(const float *samples, size_t count) {
    held.insert(held.end(), samples, samples + count * size_t(width));
}

void PushedMusic::appendSilence(size_t count) { held.resize(held.size() + count * size_t(width), 0.0f); }

void PushedMusic::forgetBefore(int64_t frame) {
    const int64_t drop = std::min(frame, end()) - first;
    if (drop < rate)
        return;
    held.erase(held.begin(), held.begin() + std::ptrdiff_t(size_t(drop) * size_t(width)));
    first += drop;
}
