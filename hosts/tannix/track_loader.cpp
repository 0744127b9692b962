// track_loader.cpp — the decoding thread and the player share only the job, which outlives whichever of them
// lets go of it last.
#include "track_loader.h"

#include <mutex>
#include <thread>
#include <utility>

struct TrackLoader::Job {
    size_t position = 0;
    std::mutex lock;
    bool done = false;
    LoadedTrack result; // guarded by lock until done
};

size_t TrackLoader::position() const { return job->position; }

void TrackLoader::request(size_t position, const std::string &path) {
    job = std::make_shared<Job>();
    job->position = position;
    std::thread([job = job, path] {
        auto clip = std::make_unique<AudioClip>();
        AudioFileResult result = readAudioFile(path, *clip);
        if (result.error != AudioFileError::none)
            clip.reset();
        const std::lock_guard<std::mutex> hold(job->lock);
        job->result = {job->position, std::move(result), std::move(clip)};
        job->done = true;
    }).detach();
}

std::optional<LoadedTrack> TrackLoader::take() {
    if (!job)
        return std::nullopt;
    std::unique_lock<std::mutex> hold(job->lock);
    if (!job->done)
        return std::nullopt;
    LoadedTrack result = std::move(job->result);
    hold.unlock();
    job.reset();
    return result;
}
