// album_playback.h — the files given on the command line, played one after another through the default
// sound device, with the visualisation following the file heard.
//
// Files of one sample rate and channel count play as one stream on one device: the next file's first sample
// follows the last sample of the one before, with nothing between (track_stream.h). Each file is decoded as
// it plays, a few seconds ahead, on a thread of its own (track_reader.h), and its blocks are handed to the
// stream a few seconds before the device needs them. The next file is opened, and its first seconds decoded,
// while the one before plays, so the join costs the device nothing. A file of another rate or channel count
// needs the device opened anew for its form: it starts once the file before has been heard to its end, after
// a gap of about the device's latency (tens of milliseconds).
//
// Memory: at most two files are open, the one heard and the next, each with a few seconds decoded; the one
// after is opened only when the one heard before it is let go. No file is ever decoded whole, so memory
// does not grow with a file's length.
//
// N and P skip to the next and the previous file; P in the first seconds of a file goes to the file before
// it, later it starts the file again (playlist.h). A file that cannot be read when its turn comes is named in
// one line on stderr and passed over; a file that stops decoding part way is named with the moment where it
// stopped, and the next file follows from there. As each file starts to be heard, a line on stdout names it,
// and the window title shows its name.
//
// Without a sound device the files are shown unheard, in time with the clock, as FilePlayback does.
#pragma once

#include "audio/SpectrumAnalyser.h"
#include "audio_source.h"
#include "playlist.h"
#include "stopwatch.h"
#include "track_reader.h"
#include "track_stream.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

class AlbumPlayback final : public AudioSource {
  public:
    // `first` is the playlist's first readable file, already open (readFirstTrack); with `sound` false
    // (SDL's audio did not start) the album is never heard.
    AlbumPlayback(Playlist playlist, LoadedTrack first, bool sound);
    ~AlbumPlayback() override;
    AlbumPlayback(const AlbumPlayback &) = delete;
    AlbumPlayback &operator=(const AlbumPlayback &) = delete;

    void start() override;
    void fill(winampVisModule &vis) override;
    bool finished() const override { return ended; }
    void handleEvent(const SDL_Event &event) override;
    std::string titleNote() const override { return note; }

    bool audible() const { return device != 0; }
    // How many files are open now.
    size_t clipsHeld() const { return tracks.size(); }
    // How many times a file has started to be heard: the lines said so far.
    size_t filesStarted() const { return starts; }

  private:
    struct Track {
        int id;          // one of its own, since one file may be played at two positions, or twice at one
        size_t position; // in the playlist
        std::unique_ptr<TrackReader> reader;
        std::deque<std::unique_ptr<AudioClip>> handed; // blocks given to the stream and not yet let go
        int64_t handedFrames = 0;                      // frames of the file given to the stream so far
        bool troubleSaid = false;
    };

    static void SDLCALL play(void *self, Uint8 *stream, int bytes);

    void beginStream(const TrackReader &form);
    void look();
    void retire();
    void steer();
    bool cutTo(Track &track);
    void feed();
    void announce();
    void skip(bool forward);

    std::optional<size_t> upcoming();
    Track *trackWith(int id);
    const Track *trackHolding(const AudioClip *clip) const;
    bool follows(const TrackReader &reader) const;

    Playlist playlist;
    const bool sound;
    std::vector<Track> tracks; // the open files: at most two
    int nextId = 0;
    int feeding = -1;             // the track whose blocks go to the stream
    int ahead = -1;               // the track opened for the file to come (upcoming or wanted), or -1
    std::optional<size_t> wanted; // a position skipped to, cut to as soon as its first block is decoded
    bool stopped = false;         // skipped past the last file: nothing more is played

    // The stream and its device. The stream, and writtenAt, are guarded by the device's lock while a device
    // plays; without one, the frame moves the stream on by the clock.
    TrackStream stream;
    SDL_AudioDeviceID device = 0;
    int sampleRate = 0;
    int channels = 0;
    int64_t bufferFrames = 0;
    int64_t writtenAt = 0; // counter value at the last callback
    Stopwatch clock;       // since the stream started
    bool started = false;

    // What the frame last saw of the stream, copied under the lock.
    int64_t heard = 0;
    std::vector<Placement> seen;
    std::vector<const AudioClip *> queuedNow;
    bool exhaustedNow = false;

    size_t starts = 0;
    int announcedTrack = -1; // the id of the track whose start was last announced
    std::string note;        // the window title's: the name of the file heard
    SpectrumAnalyser analyser;
    std::vector<float> window; // the frames the analyser reads, channels wide
    bool ended = false;
};

// Opens the files in play order until one can be read, saying in one line on stderr why each one before it
// cannot. None when no file can be read; those files are then marked unreadable.
std::optional<LoadedTrack> readFirstTrack(Playlist &playlist);
