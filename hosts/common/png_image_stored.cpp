// png_image_stored.cpp — unfiltered rows in stored deflate blocks of at most 65535 bytes, closed by an
// Adler-32 sum: a valid zlib stream that any reader takes, made without a compressor.
#include "png_image.h"

#include <algorithm>
#include <cstddef>

std::vector<uint8_t> pngImageData(const std::vector<uint8_t> &rgb, int width, int height) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        const auto row = rgb.begin() + std::ptrdiff_t(size_t(y) * size_t(width) * 3);
        raw.insert(raw.end(), row, row + width * 3);
    }
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t offset = 0;
    do {
        const size_t block = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + block == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(block));
        out.push_back(uint8_t(block >> 8));
        out.push_back(uint8_t(~block));
        out.push_back(uint8_t(~block >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(offset),
                   raw.begin() + std::ptrdiff_t(offset + block));
        offset += block;
    } while (offset < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(((b << 16) | a) >> shift));
    return out;
}
