// playlist.h — the order in which the player plays the files it was given: as given or shuffled, once or
// again and again. Every file played gets a position, counted from 0 across passes, so that going back from
// the first file of a pass reaches the last file of the pass before, and a shuffled pass that was heard
// keeps its order when it is gone back through.
//
// Pure bookkeeping: nothing here reads a file or a clock. The shuffle's generator is seeded by the caller,
// so that a test can fix the order. Files that turned out unreadable are passed over from then on, in every
// later pass too, so that a looping album says so once and does not try them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

// P within this many seconds of a file's start goes to the file before; later, it starts the file again.
inline constexpr double previousWithin = 3.0;

class Playlist {
  public:
    // `files` must not be empty.
    Playlist(std::vector<std::string> files, bool shuffle, bool loop, uint32_t seed);

    // The first position of a readable file, after `position` or before it; none past the end of the
    // last pass (which, looping, never comes) or before the first position, or when no file is readable.
    std::optional<size_t> first();
    std::optional<size_t> after(size_t position);
    std::optional<size_t> before(size_t position) const;
    // Where P goes from the file at `position`, heard for `secondsIn` seconds: the file before it within the
    // first seconds (the same file where none comes before), later the same file again.
    size_t previousFrom(size_t position, double secondsIn) const;

    // The file played at a position that first, after or before gave.
    size_t fileIndex(size_t position) const { return order[position]; }
    const std::string &file(size_t position) const { return files[order[position]]; }
    // Counted from 1 within its pass: "2" of "2 of 5".
    size_t placeInPass(size_t position) const { return position % files.size() + 1; }
    size_t fileCount() const { return files.size(); }

    // The file at this position cannot be read: it is passed over from now on.
    void markUnreadable(size_t position) { unreadable[order[position]] = true; }
    bool readable(size_t position) const { return !unreadable[order[position]]; }

  private:
    void addPass();

    std::vector<std::string> files;
    bool shuffle;
    bool loop;
    std::mt19937 random;
    std::vector<size_t> order; // the file at each position; a pass is added when play reaches it
    std::vector<bool> unreadable;
};
