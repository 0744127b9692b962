// png_writer.cpp — a PNG is a signature and a few chunks, each with a CRC; the image chunk is a zlib stream
// of the filtered rows (png_image.h).
#include "png_writer.h"

#include "png_image.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc = 0) {
    // Built once, on the first call: entry n is what byte n leaves after eight shifts, lowest bit
    // first, so the loop below takes a whole byte per step.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, whatever the machine's own order: 1280 goes out as 00 00 05 00.
void putBigEndian(std::vector<uint8_t> &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void appendChunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data) {
    putBigEndian(out, uint32_t(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length. An empty chunk such as IEND still gets a CRC, over its four type bytes.
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

} // namespace

bool writePng(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb) {
    // pngImageData indexes rgb by width and height without checking, so a buffer of any other size
    // must be turned away here.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        return false;
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, adaptive filtering, no interlace

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", pngImageData(rgb, width, height));
    appendChunk(file, "IEND", {});

    std::unique_ptr<FILE, int (*)(FILE *)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out)
        return false;
    // The flush brings out write errors still hidden in the buffer, such as a full disk; the
    // fclose run by the unique_ptr has its result dropped.
    return std::fwrite(file.data(), 1, file.size(), out.get()) == file.size() && std::fflush(out.get()) == 0;
}
