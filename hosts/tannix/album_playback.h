// album_playback.h — the files given on the command line, played one after another through the default
// sound device, with the visualisation following the file heard.
//
// Files of one sample rate and channel count play as one stream on one device: the next file's first sample
// follows the last sample of the one before, with nothing between (track_stream.h). The next file is decoded
// while the one before plays, on a thread of its own (track_loader.h), and handed to the stream before the
// device needs it, so the join costs the device nothing. A file of another rate or channel count needs the
// device opened anew for its form: it starts once the file before has been heard to its end, after a gap of
// about the device's latency (tens of milliseconds).
//
// Memory: at most two files are held decoded, the one heard and the next; the one after is decoded only when
// the one heard before it is let go. A long album is never decoded whole.
//
// N and P skip to the next and the previous file; P in the first seconds of a file goes to the file before
// it, later it starts the file again (playlist.h). A file that cannot be read when its turn comes is named in
// one line on stderr and passed over. As each file starts to be heard, a line on stdout names it, and the
// window title shows its name.
//
// Without a sound device the files are shown unheard, in time with the clock, as FilePlayback does.
#pragma once

#include "audio/SpectrumAnalyser.h"
#include "audio_source.h"
#include "playlist.h"
#include "stopwatch.h"
#include "track_loader.h"
#include "track_stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

class AlbumPlayback final : public AudioSource {
  public:
    // `first` is the playlist's first readable file, already decoded (readFirstTrack); with `sound` false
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
    // How many files are decoded in memory now.
    size_t clipsHeld() const { return tracks.size(); }
    // How many times a file has started to be heard: the lines said so far.
    size_t filesStarted() const { return starts; }

  private:
    struct Track {
        size_t file; // Playlist::fileIndex
        std::unique_ptr<AudioClip> clip;
    };

    static void SDLCALL feed(void *self, Uint8 *stream, int bytes);

    void beginStream(const AudioClip &clip, size_t position);
    void look();
    void retire();
    void takeLoaded();
    void steer();
    void steerToWanted();
    void requestDecode(size_t position);
    void announce();
    void skip(bool forward);

    std::optional<size_t> upcoming();
    const Track *trackFor(size_t position) const;
    bool follows(const AudioClip &clip) const;

    Playlist playlist;
    const bool sound;
    std::vector<Track> tracks; // the decoded files: at most two
    TrackLoader loader;
    std::optional<size_t> wanted; // a position skipped to, cut to as soon as it is decoded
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
    int streamNumber = 0; // counts the streams begun, so that a placement is known again only in its own

    // What the frame last saw of the stream, copied under the lock.
    int64_t heard = 0;
    std::vector<Placement> seen;
    const AudioClip *queuedNow = nullptr;
    bool exhaustedNow = false;

    size_t starts = 0;
    int announcedStream = -1;
    int64_t announcedStart = -1;
    std::string note; // the window title's: the name of the file heard
    SpectrumAnalyser analyser;
    std::vector<float> window; // the frames the analyser reads, channels wide
    bool ended = false;
};

// Reads the files in play order until one can be read, saying in one line on stderr why each one before it
// cannot. None when no file can be read; those files are then marked unreadable.
std::optional<LoadedTrack> readFirstTrack(Playlist &playlist);

// "3:12"
std::string minutesAndSeconds(double seconds);
