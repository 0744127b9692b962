// jpeg_fixtures.h — JPEG files for tests and for the fuzzing seeds: real pictures written with libjpeg, and
// hand-written headers that declare any size without carrying a picture. Nothing here reads a JPEG back;
// that is the code under test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

// How writeJpeg codes a picture; libjpeg's defaults otherwise (baseline Huffman, 4:2:0 for colour).
struct JpegStyle {
    J_COLOR_SPACE space = JCS_RGB; // the input's space: RGB, grey or CMYK
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0;     // a restart marker every so many MCU rows; 0 for none
    bool adobeMarker = true; // CMYK only: without it the samples are read as not inverted
};

// Writes a picture whose pixel (x, y) (y = 0 at the top) comes from paint, in the style's colour space.
void writeJpeg(const std::filesystem::path &path, int width, int height, const JpegStyle &style,
               const std::function<void(int x, int y, uint8_t *out)> &paint);

// Writes bytes to a file as they are (the hand-written files below).
void writeBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes);

enum class JpegCoding { baseline, progressive };

// A colour JPEG cut off just after its first scan header: SOI, a quantisation table, a frame header (SOF0 or
// SOF2) declaring width × height with 4:2:0 sampling, Huffman tables, SOS and four bytes of scan data.
std::vector<uint8_t> handmadeJpegHeader(JpegCoding coding, uint16_t width, uint16_t height);

// A progressive picture of that many scans, all but the first empty: the hand-written header with its DC
// scan, then AC scans of the first component without data, then EOI. libjpeg decodes it with a warning, grey.
std::vector<uint8_t> handmadeProgressiveJpeg(uint16_t width, uint16_t height, int scans);
