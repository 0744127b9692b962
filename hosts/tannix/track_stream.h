// track_stream.h — the one stream of samples the sound device plays: clip after clip, the first frame of
// each right after the last frame of the one before, so that an album plays without a gap. The clips are the
// blocks the files are decoded in, a file's blocks one after another and the next file's behind them. It
// remembers where in the stream each clip was placed, so that the picture can follow the file heard at any
// frame and read the sound heard across a join.
//
// All clips of one stream share a sample rate and a channel count (the device's); the owner checks that
// before it queues one, and starts a new stream on a new device where they differ. The owner keeps the clips
// alive and guards the stream with the device's lock; nothing here allocates, frees or waits, so that the
// device's callback may write. Frames are counted from the stream's start.
#pragma once

#include "audio_clip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct Placement {
    const AudioClip *clip = nullptr;
    int64_t start = 0;   // the stream frame that holds the clip's first frame
    int64_t end = 0;     // the stream frame after its last: start + its length, or where a cut ended it
    size_t position = 0; // the playlist position it plays
    int64_t offset =
        0; // the frame of that file the clip's first frame is: the file started at start - offset
};

class TrackStream {
  public:
    // More than enough for a second of blocks between two frames: the owner forgets the ones heard before
    // the analyser's window every frame.
    static constexpr size_t remembered = 16;
    // Clips that may wait to be played: a few seconds of blocks.
    static constexpr size_t queueable = 32;

    // Plays the clip right after the last one queued, or after the newest one placed, or from the next
    // frame written when none plays. False when the queue is full.
    bool queue(const AudioClip *clip, size_t position, int64_t offset = 0);
    void dropQueued() { waiting = 0; }
    size_t queuedCount() const { return waiting; }
    bool isQueued(const AudioClip *clip) const;

    // Plays the clip from the next frame written, ending the newest one there and dropping the queued ones.
    void cut(const AudioClip *clip, size_t position, int64_t offset = 0);
    // Ends the newest clip at the next frame written and drops the queued ones: silence follows.
    void stop();

    // The device's callback: the next `frames` frames of `channels` samples into `out`, silence where no
    // clip is placed. `out` may be null, to move the stream on where no device plays it.
    void write(float *out, size_t frames, int channels);
    int64_t written() const { return writtenFrames; }

    // True when nothing more will be written but silence.
    bool exhausted() const;

    // Forgets the clips that ended at or before `frame`, though never the newest.
    void forgetBefore(int64_t frame);
    std::span<const Placement> placements() const { return {placed.data(), count}; }

  private:
    struct Queued {
        const AudioClip *clip;
        size_t position;
        int64_t offset;
    };
    void place(const Queued &next);

    std::array<Placement, remembered> placed{}; // oldest first; the newest is the one being written
    size_t count = 0;
    std::array<Queued, queueable> queued{}; // a ring: `waiting` of them from `head`
    size_t head = 0, waiting = 0;
    int64_t writtenFrames = 0;
};

// The newest placement that starts at or before `frame`, or null when the frame comes before them all.
const Placement *placementAt(std::span<const Placement> placements, int64_t frame);

// The frames of the stream just before `end` (as many as `window` holds, `channels` wide), oldest first:
// what the placements held there, silence where none did.
void copyStream(std::span<const Placement> placements, int64_t end, std::span<float> window, int channels);
