// pixel_reader.h — the offscreen display's frames read back without holding up the drawing. Each frame is
// read as BGRA, the byte order the driver keeps it in, which costs it the least, into a pixel-buffer object,
// and taken out one frame later, so that where the driver copies asynchronously (a GPU's does) the copy of
// frame n overlaps the drawing of frame n + 1 (llvmpipe copies at once, when the frame is drawn). Rows stay
// bottom-up, as GL keeps them; whoever takes a frame turns it (an encoder does that for nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The name ffmpeg gives the frames' byte order.
const char *ffmpegPixelFormat();

class PixelReader {
  public:
    // With the display's context current: the size is that of its surface. Up to `slots` frames (2 at
    // least) can be on their way at once: read back, handed on and not yet released.
    explicit PixelReader(int slots = 2);
    ~PixelReader();
    PixelReader(const PixelReader &) = delete;
    PixelReader &operator=(const PixelReader &) = delete;

    // Starts reading the frame just drawn into a free slot: there must be one (inFlight() < slots()).
    void begin();
    // The oldest frame begun and not yet taken, bottom row first, width × height × 4 bytes; empty when the
    // driver does not hand it over. It stays valid, for any thread to read, until its slot is released,
    // while this thread goes on drawing and reading back.
    std::span<const uint8_t> take();
    // Frees the oldest slot in flight, taken or not, for another frame.
    void release();

    int slots() const { return int(buffers.size()); }
    // Frames begun and not yet released, and those of them not yet taken.
    int inFlight() const { return pending; }
    int untaken() const { return pending - taken; }

    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    size_t frameBytes() const { return size_t(frameWidth) * size_t(frameHeight) * 4; }

  private:
    int slotOf(int inFlightIndex) const { return (oldest + inFlightIndex) % slots(); }

    std::vector<unsigned> buffers;            // pixel-buffer objects; 0 when the driver offers none
    std::vector<std::vector<uint8_t>> copies; // the frames themselves when there are no pixel-buffer objects
    std::vector<bool> mapped;
    int oldest = 0, pending = 0, taken = 0;
    int frameWidth = 0, frameHeight = 0;
};

// A frame as PixelReader gives it (BGRA, bottom row first) as tightly packed RGB rows, top row first: what
// the PNG writer takes. Empty when `pixels` holds less than the frame.
std::vector<uint8_t> topDownRgb(std::span<const uint8_t> pixels, int width, int height);
