// track_stream.cpp — the placements never overlap: a queued clip starts where the one before ends (later
// only when it came too late), and a cut ends the one before where the new one starts.
#include "track_stream.h"

#include <algorithm>
#include <cstring>

// Lays clips end to end on a single running frame count, writtenFrames. Clips wait in a ring until
// write() reaches the end of the newest placement and moves the next one into placed; cut()
// empties the ring and places its clip at once. The placements stay in order of their start, which
// forgetBefore() and placementAt() depend on when they scan them.
bool TrackStream::queue(const AudioClip *clip, size_t position, int64_t offset) {
    if (waiting == queueable)
        return false;
    queued[(head + waiting++) % queueable] = {clip, position, offset};
    return true;
}

bool TrackStream::isQueued(const AudioClip *clip) const {
    for (size_t i = 0; i < waiting; ++i)
        if (queued[(head + i) % queueable].clip == clip)
            return true;
    return false;
}

void TrackStream::place(const Queued &next) {
    // When full, the oldest placement is shifted out, which keeps the rest oldest first.
    if (count == remembered) {
        std::copy(placed.begin() + 1, placed.end(), placed.begin());
        --count;
    }
    placed[count++] = {next.clip, writtenFrames, writtenFrames + int64_t(next.clip->frames()), next.position,
                       next.offset};
}

void TrackStream::stop() {
    // The smaller end wins: a clip due to end at 14400 is cut to 12000 if that much is written,
    // but one that already ended keeps its end.
    if (count > 0)
        placed[count - 1].end = std::min(placed[count - 1].end, writtenFrames);
    waiting = 0;
}

void TrackStream::cut(const AudioClip *clip, size_t position, int64_t offset) {
    stop();
    place({clip, position, offset});
}

void TrackStream::write(float *out, size_t frames, int channels) {
    const size_t width = size_t(channels);
    while (frames > 0) {
        const Placement *newest = count > 0 ? &placed[count - 1] : nullptr;
        // A request may span clips: for 1000 frames with 300 left in the newest, one pass copies
        // 300, the next places the queued clip, and a third copies 700 from it if it is long
        // enough.
        if (newest && writtenFrames < newest->end) {
            const size_t from = size_t(writtenFrames - newest->start);
            const size_t n = std::min(frames, size_t(newest->end - writtenFrames));
            if (out) {
                std::memcpy(out, newest->clip->samples.data() + from * width, n * width * sizeof(float));
                out += n * width;
            }
            writtenFrames += int64_t(n);
            frames -= n;
        } else if (waiting > 0) {
            place(queued[head]);
            head = (head + 1) % queueable;
            --waiting;
        } else {
            if (out)
                std::memset(out, 0, frames * width * sizeof(float));
            writtenFrames += int64_t(frames);
            frames = 0;
        }
    }
}

bool TrackStream::exhausted() const {
    return waiting == 0 && (count == 0 || writtenFrames >= placed[count - 1].end);
}

void TrackStream::forgetBefore(int64_t frame) {
    size_t gone = 0;
    // Stopping one short of count keeps the newest, whose end write() and exhausted() still need;
    // it also covers an empty list.
    while (gone + 1 < count && placed[gone].end <= frame)
        ++gone;
    std::copy(placed.begin() + gone, placed.begin() + count, placed.begin());
    count -= gone;
}

const Placement *placementAt(std::span<const Placement> placements, int64_t frame) {
    const Placement *found = nullptr;
    for (const Placement &placement : placements)
        if (placement.start <= frame)
            found = &placement;
    // The last match is the newest. It may have ended before the frame, so callers must check end
    // if that matters.
    return found;
}

void copyStream(std::span<const Placement> placements, int64_t end, std::span<float> window, int channels) {
    const size_t width = size_t(channels);
    const int64_t begin = end - int64_t(window.size() / width);
    std::fill(window.begin(), window.end(), 0.0f);
    for (const Placement &placement : placements) {
        // The part of the placement inside the window: for a window of 1000 to 2000 and a
        // placement of 1500 to 2500, frames 1500 to 2000 land 500 frames into the window.
        const int64_t first = std::max(begin, placement.start), last = std::min(end, placement.end);
        if (first >= last || placement.clip->channels != channels)
            continue;
        const float *from = placement.clip->samples.data() + size_t(first - placement.start) * width;
        std::copy(from, from + size_t(last - first) * width,
                  window.begin() + (first - begin) * int64_t(width));
    }
}
