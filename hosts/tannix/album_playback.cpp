// album_playback.cpp — each frame looks at where the listener is, lets go of the files no longer needed,
// takes a finished decode, and steers: queues the next file behind the one playing, cuts to a file skipped
// to, or starts a new stream where a file's form differs. The device's callback only writes the stream.
#include "album_playback.h"

#include "audio_device_release.h"
#include "playback_device.h"

#include "platform/platform.h"
#include "plugin/display_sdl.h"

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

std::string minutesAndSeconds(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::optional<LoadedTrack> readFirstTrack(Playlist &playlist) {
    for (std::optional<size_t> position = playlist.first(); position; position = playlist.after(*position)) {
        auto clip = std::make_unique<AudioClip>();
        const AudioFileResult read = readAudioFile(playlist.file(*position), *clip);
        if (read.error == AudioFileError::none)
            return LoadedTrack{*position, read, std::move(clip)};
        std::fprintf(stderr, "tannix: %s\n", read.message.c_str());
        playlist.markUnreadable(*position);
    }
    return std::nullopt;
}

AlbumPlayback::AlbumPlayback(Playlist list, LoadedTrack first, bool sound)
    : playlist(std::move(list)), sound(sound) {
    seen.reserve(TrackStream::remembered);
    tracks.push_back({playlist.fileIndex(first.position), std::move(first.clip)});
    beginStream(*tracks.front().clip, first.position);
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

void AlbumPlayback::feed(void *self, Uint8 *out, int bytes) {
    AlbumPlayback &album = *static_cast<AlbumPlayback *>(self);
    const size_t frames = size_t(bytes) / (sizeof(float) * size_t(album.channels));
    album.stream.write(reinterpret_cast<float *>(out), frames, album.channels);
    album.writtenAt = platform::counterValue();
}

// The old device is let go first: no callback runs once it is paused, so the stream is the frame's alone.
void AlbumPlayback::beginStream(const AudioClip &clip, size_t position) {
    releaseAudioDevice(device);
    device = 0;
    stream = TrackStream{};
    ++streamNumber;
    sampleRate = clip.sampleRate;
    channels = clip.channels;
    window.assign(size_t(SpectrumAnalyser::fftSize) * size_t(channels), 0.0f);
    writtenAt = 0;
    if (sound)
        device = openPlaybackDevice(sampleRate, channels, feed, this, bufferFrames);
    stream.cut(&clip, position);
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
    queuedNow = stream.queuedClip();
    exhaustedNow = stream.exhausted();
}

std::optional<size_t> AlbumPlayback::upcoming() {
    if (stopped)
        return std::nullopt;
    return playlist.after(seen.back().position);
}

const AlbumPlayback::Track *AlbumPlayback::trackFor(size_t position) const {
    const size_t file = playlist.fileIndex(position);
    for (const Track &track : tracks)
        if (track.file == file)
            return &track;
    return nullptr;
}

bool AlbumPlayback::follows(const AudioClip &clip) const {
    return clip.sampleRate == sampleRate && clip.channels == channels;
}

// A file is kept while the stream holds it, and while it is the one to play next.
void AlbumPlayback::retire() {
    const std::optional<size_t> next = wanted ? wanted : upcoming();
    const std::optional<size_t> nextFile =
        next ? std::optional<size_t>(playlist.fileIndex(*next)) : std::nullopt;
    std::erase_if(tracks, [&](const Track &track) {
        const AudioClip *clip = track.clip.get();
        const bool placed =
            std::any_of(seen.begin(), seen.end(), [&](const Placement &p) { return p.clip == clip; });
        return !placed && clip != queuedNow && track.file != nextFile;
    });
}

void AlbumPlayback::takeLoaded() {
    std::optional<LoadedTrack> loaded = loader.take();
    if (!loaded)
        return;
    const size_t position = loaded->position;
    if (!loaded->clip) {
        std::fprintf(stderr, "tannix: %s\n", loaded->result.message.c_str());
        playlist.markUnreadable(position);
        if (wanted == position) {
            wanted = playlist.after(position);
            stopped = !wanted;
        }
        return;
    }
    const std::optional<size_t> next = wanted ? wanted : upcoming();
    if (next && playlist.fileIndex(*next) == playlist.fileIndex(position) && !trackFor(position))
        tracks.push_back({playlist.fileIndex(position), std::move(loaded->clip)});
}

void AlbumPlayback::requestDecode(size_t position) {
    // One decode at a time, and only while at most the file heard is held: the next makes two.
    if (loader.busy() || tracks.size() > 1)
        return;
    loader.request(position, playlist.file(position));
}

void AlbumPlayback::steerToWanted() {
    const Track *track = trackFor(*wanted);
    if (!track) {
        requestDecode(*wanted);
        return;
    }
    if (follows(*track->clip)) {
        const DeviceLock hold(device);
        stream.cut(track->clip.get(), *wanted);
    } else {
        beginStream(*track->clip, *wanted);
    }
    wanted.reset();
    look();
}

void AlbumPlayback::steer() {
    if (stopped)
        return;
    if (wanted) {
        steerToWanted();
        return;
    }
    const std::optional<size_t> next = upcoming();
    if (!next || queuedNow)
        return;
    const Track *track = trackFor(*next);
    if (!track) {
        requestDecode(*next);
    } else if (follows(*track->clip)) {
        const DeviceLock hold(device);
        stream.queue(track->clip.get(), *next);
        queuedNow = track->clip.get();
    } else if (exhaustedNow && heard >= seen.back().end) {
        // Heard to its end: only now may the device go.
        beginStream(*track->clip, *next);
        look();
    }
}

void AlbumPlayback::announce() {
    const Placement *now = placementAt(seen, heard);
    if (!now || (announcedStream == streamNumber && announcedStart == now->start))
        return;
    announcedStream = streamNumber;
    announcedStart = now->start;
    ++starts;
    const std::string &file = playlist.file(now->position);
    std::string place;
    if (playlist.fileCount() > 1)
        place = " (" + std::to_string(playlist.placeInPass(now->position)) + " of " +
                std::to_string(playlist.fileCount()) + ")";
    std::printf("tannix: playing '%s'%s, %s\n", file.c_str(), place.c_str(),
                minutesAndSeconds(now->clip->seconds()).c_str());
    std::fflush(stdout);
    note = std::filesystem::path(file).filename().string();
}

void AlbumPlayback::fill(winampVisModule &vis) {
    look();
    retire();
    takeLoaded();
    steer();
    announce();
    const bool nothingMore = stopped || (!wanted && !upcoming());
    ended = nothingMore && exhaustedNow && heard >= seen.back().end;
    copyStream(seen, heard, window, channels);
    analyser.analyse(window.data(), size_t(SpectrumAnalyser::fftSize), channels, vis);
}

void AlbumPlayback::skip(bool forward) {
    const Placement *now = placementAt(seen, heard);
    const size_t from = wanted ? *wanted : now ? now->position : seen.back().position;
    if (forward) {
        wanted = playlist.after(from);
    } else {
        const double secondsIn = wanted || !now ? 0.0 : double(heard - now->start) / sampleRate;
        wanted = playlist.previousFrom(from, secondsIn);
    }
    // Past the last file the album ends; P from there plays again.
    stopped = !wanted;
    const DeviceLock hold(device);
    if (stopped)
        stream.stop();
    else
        stream.dropQueued(); // what was queued behind the file heard is not what comes next any more
}

void AlbumPlayback::handleEvent(const SDL_Event &event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat ||
        (event.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)))
        return;
    const uint8_t key = virtualKeyFor(event.key.keysym);
    if (key == 'N' || key == 'P')
        skip(key == 'N');
}
