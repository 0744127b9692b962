// pixel_reader.h — the offscreen display's frames read back without holding up the drawing. Each frame is
// read in the layout the driver names as its own for reading (llvmpipe: RGBA), which costs it the least,
// into a pixel-buffer object, and taken out one frame later, so that where the driver copies
// asynchronously (a GPU's does) the copy of frame n overlaps the drawing of frame n + 1. Rows stay
// bottom-up, as GL keeps them; whoever takes a frame turns it (an encoder does that for nothing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// How the four bytes of one pixel are laid out.
enum class PixelLayout { bgra, rgba };

// The name ffmpeg gives that layout.
const char *ffmpegPixelFormat(PixelLayout layout);

class PixelReader {
  public:
    // With the display's context current: the size is that of its surface, the layout the driver's.
    PixelReader();
    ~PixelReader();
    PixelReader(const PixelReader &) = delete;
    PixelReader &operator=(const PixelReader &) = delete;

    // Starts reading the frame just drawn. At most two frames are in flight: take the older one first.
    void begin();
    // Frames begun and not yet taken.
    int inFlight() const { return pending; }
    // The oldest frame in flight, bottom row first, width × height × 4 bytes; valid until release().
    std::span<const uint8_t> take();
    void release();

    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    PixelLayout layout() const { return pixelLayout; }
    size_t frameBytes() const { return size_t(frameWidth) * size_t(frameHeight) * 4; }

  private:
    static constexpr int slots = 2;
    unsigned buffers[slots] = {};       // pixel-buffer objects; 0 when the driver offers none
    std::vector<uint8_t> copies[slots]; // the frames themselves when there are no pixel-buffer objects
    int oldest = 0, pending = 0;
    bool mapped = false;
    int frameWidth = 0, frameHeight = 0;
    PixelLayout pixelLayout;
};

// A frame in `layout`, bottom row first, as tightly packed RGB rows, top row first: what the PNG writer
// takes.
std::vector<uint8_t> topDownRgb(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout);
