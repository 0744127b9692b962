// frame_writer.cpp — no frame is copied on its way out: the writer reads it where the read-back put it. The
// lock is held only to move a frame along the queue, never while writing. The GL thread's wait wakes now
// and then to look at the interrupt flag, since the signal may reach either thread.
#include "frame_writer.h"

#include "output_file.h"
#include "plugin/pixel_reader.h"
#include "png_writer.h"
#include "video_writer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

std::string framePath(const std::string &dir, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.png", frame);
    return (std::filesystem::path(dir) / name).string();
}

} // namespace

FrameWriter::FrameWriter(VideoWriter *video, std::string framesDir, int width, int height)
    : video(video), framesDir(std::move(framesDir)), width(width), height(height),
      thread(&FrameWriter::run, this) {}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard<std::mutex> hold(lock);
        closing = stopped = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void FrameWriter::push(std::span<const uint8_t> frame) {
    {
        std::lock_guard<std::mutex> hold(lock);
        queued.push_back(frame);
    }
    changed.notify_all();
}

long FrameWriter::waitForWritten(long count) {
    std::unique_lock<std::mutex> hold(lock);
    while (written < count && !stopped && interruptSignal() == 0)
        changed.wait_for(hold, std::chrono::milliseconds(50));
    return written;
}

bool FrameWriter::finish() {
    {
        std::lock_guard<std::mutex> hold(lock);
        closing = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
    std::lock_guard<std::mutex> hold(lock);
    return failure.empty() && queued.empty();
}

std::string FrameWriter::error() const {
    std::lock_guard<std::mutex> hold(lock);
    return failure;
}

WriterTimes FrameWriter::times() const {
    std::lock_guard<std::mutex> hold(lock);
    return spent;
}

void FrameWriter::run() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        const StageClock::time_point idle = StageClock::now();
        while (queued.empty() && !closing)
            changed.wait(hold);
        spent.waiting += secondsSince(idle);
        if (stopped || queued.empty() || interruptSignal() != 0)
            break;
        const std::span<const uint8_t> frame = queued.front();
        const long number = written + 1;
        hold.unlock();
        const bool ok = write(frame, number);
        hold.lock();
        if (!ok)
            break;
        queued.pop_front();
        written = number;
        changed.notify_all();
    }
    stopped = true;
    hold.unlock();
    changed.notify_all();
}

// On the writer's thread: the lock is not held, and `failure` is set under it.
bool FrameWriter::write(std::span<const uint8_t> frame, long number) {
    std::string failed;
    StageClock::time_point start = StageClock::now();
    if (video && !video->write(frame))
        failed = "the video stopped: " + video->error();
    const double videoSeconds = secondsSince(start);
    start = StageClock::now();
    if (failed.empty() && !framesDir.empty()) {
        const std::string path = framePath(framesDir, number);
        if (!writePng(path, width, height, topDownRgb(frame, width, height)))
            failed = "cannot write " + path;
    }
    const double framesSeconds = secondsSince(start);
    std::lock_guard<std::mutex> hold(lock);
    spent.video += videoSeconds;
    spent.frames += framesSeconds;
    // An interrupted write is no failure to report: the run ends of the signal.
    if (!failed.empty() && interruptSignal() == 0)
        failure = failed;
    return failed.empty();
}
