// track_loader.h — decodes the next file of an album on a thread of its own, so that neither the frame nor
// the sound device waits for it. One file at a time: the player holds at most the file heard and the next.
//
// A decode still running when the player ends is left to finish on its own, its result thrown away: nothing
// waits for it, so that quitting never waits on a long file. The decoding itself is the hosts' shared
// reader (audio_file.h), with its checks and its named errors.
#pragma once

#include "audio_clip.h"
#include "audio_file.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct LoadedTrack {
    size_t position = 0; // as requested
    AudioFileResult result;
    std::unique_ptr<AudioClip> clip; // null when the file could not be read
};

class TrackLoader {
  public:
    // From a request until its result is taken.
    bool busy() const { return job != nullptr; }
    size_t position() const; // of the request in hand; only while busy
    // Only when not busy.
    void request(size_t position, const std::string &path);
    // The result, once the decode has finished; none before.
    std::optional<LoadedTrack> take();

  private:
    struct Job;
    std::shared_ptr<Job> job;
};
