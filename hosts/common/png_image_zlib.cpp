// png_image_zlib.cpp — every row under the Up filter (each byte less the one above it), deflated by zlib at
// level 1 with run-length matching only: the fastest setting that compresses. Measured on frames of the
// whole ring at 1280 × 720 (README, Timings): a quarter of the stored size at about 35 ms a frame on one
// core; the stronger levels save a few per cent more for three times the time or more.
#include "png_image.h"

#include <zlib.h>

#include <cstddef>

std::vector<uint8_t> pngImageData(const std::vector<uint8_t> &rgb, int width, int height) {
    const size_t stride = size_t(width) * 3;
    std::vector<uint8_t> raw(size_t(height) * (stride + 1));
    for (size_t y = 0; y < size_t(height); ++y) {
        uint8_t *out = &raw[y * (stride + 1)];
        const uint8_t *row = &rgb[y * stride];
        const uint8_t *above = y > 0 ? &rgb[(y - 1) * stride] : nullptr;
        out[0] = 2; // Up
        for (size_t i = 0; i < stride; ++i)
            out[1 + i] = uint8_t(row[i] - (above ? above[i] : 0));
    }
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE);
    std::vector<uint8_t> out(deflateBound(&stream, uLong(raw.size())));
    stream.next_in = raw.data();
    stream.avail_in = uInt(raw.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
