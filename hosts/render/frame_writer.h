// frame_writer.h — the frames on their way out, on a thread of their own: the GL thread hands on each frame
// it has read back, where the read-back left it (a pixel buffer of PixelReader's), and goes on drawing,
// while this thread writes the frames, oldest first, into the encoder's pipe and the frames folder, and
// counts each one written so that the GL thread can give its buffer to a later frame. The GL thread waits
// only when every buffer holds a frame still to be written (the encoder is the slower), and the writer only
// when it has none (the drawing is): so drawing, read-back and encoding overlap, and each frame still
// reaches the video and the folder whole and in order. A write that fails stops the writer; the GL thread
// learns it when it next waits.
// It does not start, finish or kill the encoder: the thread that owns the VideoWriter does, once this one
// has stopped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>

class VideoWriter;

// The stages' timers, for TANNIX_RENDER_STAGES.
using StageClock = std::chrono::steady_clock;
inline double secondsSince(StageClock::time_point start) {
    return std::chrono::duration<double>(StageClock::now() - start).count();
}

// Where each stage of the frame path spent its time, for TANNIX_RENDER_STAGES.
struct WriterTimes {
    double video = 0;   // writing into the encoder's pipe: the encoder's pace when it is the slower
    double frames = 0;  // turning and writing PNG files
    double waiting = 0; // with nothing to write: the drawing's pace when it is the slower
};

class FrameWriter {
  public:
    // video or framesDir may be absent (null, ""). Frames are width × height × 4 bytes, BGRA, bottom row
    // first, as PixelReader gives them; the folder's files count from 1.
    FrameWriter(VideoWriter *video, std::string framesDir, int width, int height);
    ~FrameWriter(); // stops after the frame being written, without the rest
    FrameWriter(const FrameWriter &) = delete;
    FrameWriter &operator=(const FrameWriter &) = delete;

    // The next frame, to be written after those before it; its bytes must stay as they are until
    // written() counts it.
    void push(std::span<const uint8_t> frame);

    // How many frames have been written, once at least `count` have, the writer has stopped (a write
    // failed) or the run is interrupted.
    long waitForWritten(long count);

    // Waits until every frame pushed is written. True when all were; else error() says what failed
    // (nothing when interrupted).
    bool finish();

    // What failed, in one line without the program's name; empty while all is well.
    std::string error() const;
    WriterTimes times() const;

  private:
    void run();
    bool write(std::span<const uint8_t> frame, long number);

    VideoWriter *video;
    std::string framesDir;
    int width, height;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<std::span<const uint8_t>> queued; // oldest first
    long written = 0;
    bool closing = false, stopped = false;
    std::string failure;
    WriterTimes spent;
    std::thread thread;
};
