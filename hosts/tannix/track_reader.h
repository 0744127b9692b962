// track_reader.h — one file of an album, decoded ahead of the player on a thread of its own, so that neither
// the frame nor the sound device waits for it: the file is opened there and its first seconds decoded, and
// from then on it is kept a few seconds ahead of what the player has taken, in blocks of a tenth of a second.
// Memory stays the same however long the file is.
//
// A reader still decoding when the player lets go of it is told to stop and left to end on its own: nothing
// waits for it, so that quitting or skipping never waits on a slow file. The decoding itself is the hosts'
// shared reader (audio_file.h), with its checks, its named errors and its word on damage.
#pragma once

#include "audio_clip.h"
#include "audio_file.h"
#include "music_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A file opened for the player: its playlist position and the file, open at its start.
struct LoadedTrack {
    size_t position = 0;
    std::unique_ptr<MusicSource> source;
};

class TrackReader {
  public:
    // Seconds decoded ahead of what has been taken, and the length of a block.
    static constexpr double aheadSeconds = 5.0;
    static constexpr double blockSeconds = 0.1;

    // Opens the file at `path` on the reader's thread.
    explicit TrackReader(const std::string &path);
    // Goes on with a file already open at its start: its first block is decoded before this returns.
    explicit TrackReader(std::unique_ptr<MusicSource> source);
    ~TrackReader();
    TrackReader(const TrackReader &) = delete;
    TrackReader &operator=(const TrackReader &) = delete;

    // None while the file is being opened; then how that went.
    std::optional<AudioFileResult> opened() const;
    // Once opened: the file's form and length.
    int sampleRate() const;
    int channels() const;
    int64_t frames() const;

    // The next block, in order; null when none is ready yet, or none will come.
    std::unique_ptr<AudioClip> take();
    // True once every block has been taken and no more will come.
    bool finished() const;
    // Once finished: empty, or the line that says where decoding stopped short.
    std::string trouble() const;

  private:
    struct Job;
    std::shared_ptr<Job> job;
};
