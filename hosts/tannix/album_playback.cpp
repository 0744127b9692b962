// album_playback.cpp — each frame looks at where the listener is, lets go of the blocks heard and the files
// no longer needed, and steers: opens the file to come, follows the file playing with the next one where
// the first has been decoded to its end, cuts to a file skipped to, or starts a new stream where a file's
// form differs; then it hands the stream the blocks decoded since. The device's callback only writes the
// stream, and never allocates or frees.
#include "album_playback.h"

#include "audio_device_release.h"
#include "ending_errors.h"
#include "playback_device.h"

#include "platform/platform.h"
#include "plugin/display_sdl.h"
#include "time_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

// Holds the device's lock, where a device plays.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device(device) {
        if (device)
            SDL_LockAudioDevice(device);
    }
    ~DeviceLock() {
        if (device)
            SDL_UnlockAudioDevice(device);
    }
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

  private:
    SDL_AudioDeviceID device;
};

} // namespace

std::optional<LoadedTrack> readFirstTrack(Playlist &playlist) {
    for (std::optional<size_t> position = playlist.first(); position; position = playlist.after(*position)) {
        std::unique_ptr<AudioFile> file;
        const AudioFileResult opened = AudioFile::open(playlist.file(*position), file);
        if (opened.error == AudioFileError::none)
            return LoadedTrack{*position, std::move(file)};
        sayEndingError(opened.message); // it ends the player when no file after it can be read either
        playlist.markUnreadable(*position);
    }
    return std::nullopt;
}

namespace {

// Blocks kept waiting in the stream: a couple of seconds, so that a slow frame never starves the device.
constexpr size_t queuedBlocks = 24;

} // namespace

AlbumPlayback::AlbumPlayback(Playlist list, LoadedTrack first, bool sound)
    : playlist(std::move(list)), sound(sound) {
    seen.reserve(TrackStream::remembered);
    queuedNow.reserve(TrackStream::queueable);
    tracks.push_back(
        {nextId++, first.position, std::make_unique<TrackReader>(std::move(first.source)), {}, 0});
    Track &track = tracks.back();
    beginStream(*track.reader);
    cutTo(track);
    look();
    // Named before the window opens, so that a slow start already shows what is about to play.
    announce();
}

AlbumPlayback::~AlbumPlayback() { releaseAudioDevice(device); }

void AlbumPlayback::start() {
    started = true;
    clock.restart();
    if (device)
        SDL_PauseAudioDevice(device, 0);
}

void AlbumPlayback::play(void *self, Uint8 *out, int bytes) {
    AlbumPlayback &album = *static_cast<AlbumPlayback *>(self);
    const size_t frames = size_t(bytes) / (sizeof(float) * size_t(album.channels));
    album.stream.write(reinterpret_cast<float *>(out), frames, album.channels);
    album.writtenAt = platform::counterValue();
}

// The old device is let go first: no callback runs once it is paused, so the stream is the frame's alone.
void AlbumPlayback::beginStream(const TrackReader &form) {
    releaseAudioDevice(device);
    device = 0;
    stream = TrackStream{};
    sampleRate = form.sampleRate();
    channels = form.channels();
    window.assign(size_t(SpectrumAnalyser::fftSize) * size_t(channels), 0.0f);
    writtenAt = 0;
    if (sound)
        device = openPlaybackDevice(sampleRate, channels, play, this, bufferFrames);
    clock.restart();
    if (device && started)
        SDL_PauseAudioDevice(device, 0);
}

void AlbumPlayback::look() {
    const DeviceLock hold(device);
    if (device) {
        heard = heardFrameOf(stream.written(), clock.secondsSince(writtenAt), sampleRate, bufferFrames);
    } else {
        const int64_t now = started ? std::llround(clock.seconds() * sampleRate) : 0;
        if (now > stream.written())
            stream.write(nullptr, size_t(now - stream.written()), channels);
        heard = stream.written();
    }
    // The analyser's window reaches back across a join into the file before.
    stream.forgetBefore(heard - SpectrumAnalyser::fftSize);
    seen.assign(stream.placements().begin(), stream.placements().end());
    queuedNow.clear();
    for (const Track &track : tracks)
        for (const auto &block : track.handed)
            if (stream.isQueued(block.get()))
                queuedNow.push_back(block.get());
    exhaustedNow = stream.exhausted();
}

std::optional<size_t> AlbumPlayback::upcoming() {
    if (stopped)
        return std::nullopt;
    for (const Track &track : tracks)
        if (track.id == feeding)
            return playlist.after(track.position);
    return std::nullopt;
}

AlbumPlayback::Track *AlbumPlayback::trackWith(int id) {
    for (Track &track : tracks)
        if (track.id == id)
            return &track;
    return nullptr;
}

const AlbumPlayback::Track *AlbumPlayback::trackHolding(const AudioClip *clip) const {
    for (const Track &track : tracks)
        for (const auto &block : track.handed)
            if (block.get() == clip)
                return &track;
    return nullptr;
}

bool AlbumPlayback::follows(const TrackReader &reader) const {
    return reader.sampleRate() == sampleRate && reader.channels() == channels;
}

// Blocks go in the order they were handed, so those before the oldest the stream still holds are heard and
// forgotten. A file is kept while the stream holds any of it, while it is fed, and while it is the one to
// come.
void AlbumPlayback::retire() {
    auto held = [&](const AudioClip *clip) {
        return std::any_of(seen.begin(), seen.end(), [&](const Placement &p) { return p.clip == clip; }) ||
               std::find(queuedNow.begin(), queuedNow.end(), clip) != queuedNow.end();
    };
    for (Track &track : tracks)
        while (!track.handed.empty() && !held(track.handed.front().get()))
            track.handed.pop_front();
    std::erase_if(tracks, [&](const Track &track) {
        return track.handed.empty() && track.id != feeding && track.id != ahead;
    });
}

// The track's first block cut into the stream, on a new stream where its form differs. False while that
// block is still being decoded.
bool AlbumPlayback::cutTo(Track &track) {
    std::unique_ptr<AudioClip> block = track.reader->take();
    if (!block)
        return false;
    if (!follows(*track.reader))
        beginStream(*track.reader);
    {
        const DeviceLock hold(device);
        stream.cut(block.get(), track.position, 0);
    }
    track.handedFrames = int64_t(block->frames());
    track.handed.push_back(std::move(block));
    feeding = track.id;
    if (ahead == track.id)
        ahead = -1;
    return true;
}

void AlbumPlayback::steer() {
    if (stopped)
        return;
    const std::optional<size_t> next = wanted ? wanted : upcoming();
    Track *coming = trackWith(ahead);
    if (coming && (!next || coming->position != *next || !coming->handed.empty())) {
        ahead = -1; // no longer the file to come: let go
        coming = nullptr;
    }
    if (!coming && next && tracks.size() < 2) {
        tracks.push_back({nextId, *next, std::make_unique<TrackReader>(playlist.file(*next)), {}, 0});
        ahead = nextId++;
        coming = &tracks.back();
    }
    if (!coming)
        return;
    const std::optional<AudioFileResult> opened = coming->reader->opened();
    if (!opened)
        return;
    if (opened->error != AudioFileError::none) {
        std::fprintf(stderr, "tannix: %s\n", opened->message.c_str());
        playlist.markUnreadable(coming->position);
        if (wanted) {
            wanted = playlist.after(*wanted);
            stopped = !wanted;
        }
        ahead = -1;
        return;
    }
    if (wanted) {
        if (cutTo(*coming)) {
            wanted.reset();
            look();
        }
        return;
    }
    // The file playing has been decoded to its end: the next one follows it, at once where the stream
    // can go on, once it has been heard to its end where the device must be opened anew.
    const Track *playing = trackWith(feeding);
    if (playing && !playing->reader->finished())
        return;
    if (follows(*coming->reader)) {
        feeding = coming->id;
        ahead = -1;
    } else if (exhaustedNow && heard >= seen.back().end && cutTo(*coming)) {
        look();
    }
}

void AlbumPlayback::feed() {
    Track *track = trackWith(feeding);
    if (stopped || !track)
        return;
    {
        const DeviceLock hold(device);
        while (stream.queuedCount() < queuedBlocks) {
            std::unique_ptr<AudioClip> block = track->reader->take();
            if (!block)
                break;
            stream.queue(block.get(), track->position, track->handedFrames);
            track->handedFrames += int64_t(block->frames());
            track->handed.push_back(std::move(block));
        }
    }
    if (!track->troubleSaid && track->reader->finished() && !track->reader->trouble().empty()) {
        track->troubleSaid = true;
        std::fprintf(stderr, "tannix: %s\n", track->reader->trouble().c_str());
    }
}

void AlbumPlayback::announce() {
    // Each file played is a track of its own, so a file is announced once per play: even where a skip before
    // the first sample was heard cuts the next file in at the very place the first began.
    const Placement *now = placementAt(seen, heard);
    const Track *track = now ? trackHolding(now->clip) : nullptr;
    if (!track || track->id == announcedTrack)
        return;
    announcedTrack = track->id;
    ++starts;
    const std::string &file = playlist.file(now->position);
    std::string place;
    if (playlist.fileCount() > 1)
        place = " (" + std::to_string(playlist.placeInPass(now->position)) + " of " +
                std::to_string(playlist.fileCount()) + ")";
    const double seconds = track ? double(track->reader->frames()) / track->reader->sampleRate() : 0.0;
    std::printf("tannix: playing '%s'%s, %s\n", file.c_str(), place.c_str(), wholeClockText(seconds).c_str());
    std::fflush(stdout);
    note = std::filesystem::path(file).filename().string();
}

void AlbumPlayback::fill(winampVisModule &vis) {
    look();
    retire();
    steer();
    feed();
    look();
    announce();
    const Track *playing = trackWith(feeding);
    const bool fedToEnd = !playing || playing->reader->finished();
    const bool nothingMore = stopped || (!wanted && !upcoming() && fedToEnd);
    ended = nothingMore && exhaustedNow && heard >= seen.back().end;
    copyStream(seen, heard, window, channels);
    analyser.analyse(window.data(), size_t(SpectrumAnalyser::fftSize), channels, vis);
}

void AlbumPlayback::skip(bool forward) {
    // Before the stream's first sample is heard, the file about to be heard is the first one queued: the
    // file being fed may already be the next one, when the first was short enough to be decoded whole.
    const Placement *now = placementAt(seen, heard);
    if (!now && !seen.empty())
        now = &seen.front();
    const Track *playing = trackWith(feeding);
    const size_t from = wanted ? *wanted : now ? now->position : playing ? playing->position : 0;
    if (forward) {
        wanted = playlist.after(from);
    } else {
        const double secondsIn =
            wanted || !now ? 0.0 : std::max(0.0, double(heard - (now->start - now->offset)) / sampleRate);
        wanted = playlist.previousFrom(from, secondsIn);
    }
    // Past the last file the album ends; P from there plays again. Until the file skipped to is decoded,
    // the one heard plays on.
    stopped = !wanted;
    if (stopped) {
        const DeviceLock hold(device);
        stream.stop();
    }
}

void AlbumPlayback::handleEvent(const SDL_Event &event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat ||
        (event.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)))
        return;
    const uint8_t key = virtualKeyFor(event.key.keysym);
    if (key == 'N' || key == 'P')
        skip(key == 'N');
}
