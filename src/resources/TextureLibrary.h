// TextureLibrary.h — the 23 picture textures, read from "Pelagor/Pelagor1.jpg" … "Pelagor23.jpg" beside the
// plug-in at start-up and afterwards only handed out by index to the scenes' start.
#pragma once

#include "render/gl.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct winampVisModule;

// A decoded picture, bottom row first so that its top edge lands at t = 1 after the upload. Rows are
// padded to four bytes, the GL's default unpack alignment, so that any width uploads unskewed.
struct DecodedImage {
    int rowBytes = 0;  // width × 3, the meaningful bytes of a row
    int rowStride = 0; // rowBytes rounded up to a multiple of 4
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // rowStride × height bytes of RGB
};

class TextureLibrary {
  public:
    static constexpr int count = 23;

    // Loads every picture in slot order with the GL context current, and leaves the last one bound. On a file
    // that cannot be read it shows "Error loading jpg file." once, deletes what it made and throws.
    explicit TextureLibrary(winampVisModule *vis);
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary &) = delete;
    TextureLibrary &operator=(const TextureLibrary &) = delete;

    // The texture of slot index. Indices outside 0 to 22 wrap around the 23 pictures (23 is picture 1), so
    // that every index a scene's table holds names a real texture.
    GLuint texture(int index) const;

  private:
    std::array<GLuint, count> names{};
};

// The folder of the plug-in followed by a path relative to it.
std::string resourcePath(winampVisModule *vis, const std::string &relative);

// "Pelagor" and a file name inside it, with the platform's separator.
std::string resourceFile(const char *fileName);

// The largest picture the loader decodes, judged by its header before anything is decoded, and the most
// scans it reads; why these numbers is at the top of TextureLibrary.cpp.
constexpr unsigned maxPictureSide = 16384;
constexpr unsigned long long maxPicturePixels = 4096ull * 4096ull;
constexpr int maxPictureScans = 100;

// Why readJpegImage gave no picture.
enum class JpegError {
    None,         // decoded: the image is complete
    Damaged,      // libjpeg gave up on the file (not a JPEG, broken tables, more memory than it may use, ...)
    NotColour,    // a colour space that does not come out as RGB, grey or CMYK
    TooLarge,     // the header declares a side above maxPictureSide or more than maxPicturePixels pixels
    TooManyScans, // a scan beyond maxPictureScans begins
};

// Decodes the JPEG read from file into RGB; grey and CMYK pictures are converted. Shows nothing. A file cut
// short decodes with libjpeg's warning and the missing rest grey. image is only meaningful after None.
JpegError readJpegImage(FILE *file, DecodedImage &image);

// Opens and decodes a JPEG file. Null when the file cannot be opened or decoded (after showing the message).
std::unique_ptr<DecodedImage> loadJpegImage(const std::string &path);
