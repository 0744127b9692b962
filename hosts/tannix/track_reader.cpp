// track_reader.cpp — the thread and the player share only the job, which outlives whichever of them lets go
// of it last. The thread decodes without holding the lock, and waits while enough is ahead.
#include "track_reader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Decodes an audio source block by block on a detached thread and hands the blocks to the player
// through a queue. run() opens the file unless a source was given, publishes its form, then
// alternates between waiting on room and decodeBlock(). take() removes the oldest block, lowers
// readyFrames and signals room, which lets the thread go on; the destructor sets quit and signals
// the same condition.
struct TrackReader::Job {
    mutable std::mutex lock;
    std::condition_variable room;
    // Guarded by lock:
    std::optional<AudioFileResult> opened;
    int rate = 0, channels = 0;
    int64_t frames = 0;
    std::deque<std::unique_ptr<AudioClip>> ready;
    int64_t readyFrames = 0;
    bool done = false; // no more blocks will be added
    bool quit = false; // the player has let go
    std::string trouble;

    // Only the thread (or the constructor, before it starts):
    std::unique_ptr<MusicSource> source;

    // Decodes the next block; false after the last.
    bool decodeBlock() {
        auto block = std::make_unique<AudioClip>();
        block->sampleRate = source->sampleRate();
        block->channels = source->channels();
        // At 48000 Hz this is 4800 frames. At least one is asked for, since with zero the short
        // read that ends decoding could never occur.
        const size_t wanted = size_t(std::max(1.0, blockSeconds * block->sampleRate));
        block->samples.resize(wanted * size_t(block->channels));
        const size_t got = source->read(block->samples.data(), wanted);
        block->samples.resize(got * size_t(block->channels));
        const std::lock_guard<std::mutex> hold(lock);
        if (got > 0) {
            readyFrames += int64_t(got);
            ready.push_back(std::move(block));
        }
        // A short read marks the end. A source that ends exactly on a block's edge takes one more
        // read, which gives no frames and queues nothing. done changes under the same lock as the
        // push, so finished() sees both together.
        if (got < wanted) {
            done = true;
            trouble = source->trouble();
        }
        return !done;
    }

    // Fills opened in the same locked step as the form, so a caller that sees opened set can rely
    // on the other three.
    void setForm() {
        const std::lock_guard<std::mutex> hold(lock);
        rate = source->sampleRate();
        channels = source->channels();
        frames = source->frames();
        opened = AudioFileResult{};
    }

    void run(const std::string &path) {
        if (!source) {
            std::unique_ptr<AudioFile> file;
            const AudioFileResult result = AudioFile::open(path, file);
            if (result.error != AudioFileError::none) {
                const std::lock_guard<std::mutex> hold(lock);
                opened = result;
                done = true;
                return;
            }
            source = std::move(file);
            setForm();
        }
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                // At 48000 Hz the thread sleeps once 240000 frames are ready, 50 full blocks,
                // until take() brings the count below that or quit is set.
                room.wait(hold, [&] { return quit || readyFrames < int64_t(aheadSeconds * rate); });
                if (quit)
                    return;
            }
            if (!decodeBlock())
                return;
        }
    }
};

TrackReader::TrackReader(const std::string &path) : job(std::make_shared<Job>()) {
    std::thread([job = job, path] { job->run(path); }).detach();
}

TrackReader::TrackReader(std::unique_ptr<MusicSource> source) : job(std::make_shared<Job>()) {
    job->source = std::move(source);
    job->setForm();
    // A source that ends within its first block is already done and needs no thread.
    if (job->decodeBlock())
        std::thread([job = job] { job->run(""); }).detach();
}

TrackReader::~TrackReader() {
    {
        const std::lock_guard<std::mutex> hold(job->lock);
        // Set under the lock, so that the thread cannot miss the signal between testing quit and
        // going to sleep.
        job->quit = true;
    }
    job->room.notify_one();
}

std::optional<AudioFileResult> TrackReader::opened() const {
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->opened;
}

int TrackReader::sampleRate() const {
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->rate;
}

int TrackReader::channels() const {
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->channels;
}

int64_t TrackReader::frames() const {
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->frames;
}

std::unique_ptr<AudioClip> TrackReader::take() {
    std::unique_ptr<AudioClip> block;
    {
        const std::lock_guard<std::mutex> hold(job->lock);
        if (job->ready.empty())
            return nullptr;
        block = std::move(job->ready.front());
        job->ready.pop_front();
        job->readyFrames -= int64_t(block->frames());
    }
    job->room.notify_one();
    return block;
}

bool TrackReader::finished() const {
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->done && job->ready.empty();
}

std::string TrackReader::trouble() const {
    const std::lock_guard<std::mutex> hold(job->lock);
    return job->trouble;
}
