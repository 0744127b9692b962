// playlist.cpp — passes are made as play reaches them, so that a looping album costs one pass at a time and
// each shuffled pass is drawn when it begins.
#include "playlist.h"

#include <algorithm>
#include <numeric>
#include <utility>

Playlist::Playlist(std::vector<std::string> names, bool shuffle, bool loop, uint32_t seed)
    : files(std::move(names)), shuffle(shuffle), loop(loop), random(seed), unreadable(files.size(), false) {
    addPass();
}

void Playlist::addPass() {
    const size_t count = files.size();
    std::vector<size_t> pass(count);
    std::iota(pass.begin(), pass.end(), size_t(0));
    if (shuffle) {
        std::shuffle(pass.begin(), pass.end(), random);
        // A new pass does not begin with the file that ended the last one: that would sound like a repeat.
        if (count > 1 && !order.empty() && pass.front() == order.back()) {
            std::uniform_int_distribution<size_t> other(1, count - 1);
            std::swap(pass.front(), pass[other(random)]);
        }
    }
    order.insert(order.end(), pass.begin(), pass.end());
}

std::optional<size_t> Playlist::first() {
    if (readable(0))
        return 0;
    return after(0);
}

std::optional<size_t> Playlist::after(size_t position) {
    if (std::find(unreadable.begin(), unreadable.end(), false) == unreadable.end())
        return std::nullopt;
    for (size_t next = position + 1;; ++next) {
        if (next == order.size()) {
            if (!loop)
                return std::nullopt;
            addPass();
        }
        if (readable(next))
            return next;
    }
}

std::optional<size_t> Playlist::before(size_t position) const {
    for (size_t earlier = position; earlier > 0; --earlier)
        if (readable(earlier - 1))
            return earlier - 1;
    return std::nullopt;
}

size_t Playlist::previousFrom(size_t position, double secondsIn) const {
    if (secondsIn >= previousWithin)
        return position;
    return before(position).value_or(position);
}
