// jpeg_fixtures.cpp — see jpeg_fixtures.h. The hand-written header follows the JPEG marker layout byte by
// byte so that libjpeg reads it as a real file up to its first scan.
#include "jpeg_fixtures.h"

#include <fstream>
#include <stdexcept>

void writeJpeg(const std::filesystem::path &path, int width, int height, const JpegStyle &style,
               const std::function<void(int x, int y, uint8_t *out)> &paint) {
    const int components = style.space == JCS_GRAYSCALE ? 1 : style.space == JCS_CMYK ? 4 : 3;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = style.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (style.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = style.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = style.restartRows;
    if (style.space == JCS_CMYK)
        info.write_Adobe_marker = style.adobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width * components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            paint(x, y, &row[size_t(x * components)]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void writeBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> handmadeJpegHeader(JpegCoding coding, uint16_t width, uint16_t height) {
    std::vector<uint8_t> bytes = {0xFF, 0xD8}; // SOI
    // DQT: table 0, 8-bit entries, all 1.
    bytes.insert(bytes.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    bytes.insert(bytes.end(), 64, 0x01);
    // SOF0 or SOF2, 17 bytes: 8-bit samples, the sides, three components (Y 2 × 2, Cb and Cr 1 × 1, table 0).
    const uint8_t sof = coding == JpegCoding::progressive ? 0xC2 : 0xC0;
    bytes.insert(bytes.end(),
                 {0xFF, sof, 0x00, 0x11, 0x08, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                  uint8_t(width), 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00});
    // DHT: a DC table 0 and an AC table 0, each one code of length 1 for symbol 0.
    for (uint8_t tableClass : {0x00, 0x10}) {
        bytes.insert(bytes.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01});
        bytes.insert(bytes.end(), 15, 0x00);
        bytes.push_back(0x00);
    }
    // SOS, 12 bytes: all three components on tables 0; the whole block in a baseline scan, the DC
    // coefficients alone in a progressive file's first scan.
    const uint8_t spectralEnd = coding == JpegCoding::progressive ? 0x00 : 0x3F;
    bytes.insert(bytes.end(),
                 {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, spectralEnd, 0x00});
    bytes.insert(bytes.end(), 4, 0x00);
    return bytes;
}

std::vector<uint8_t> handmadeProgressiveJpeg(uint16_t width, uint16_t height, int scans) {
    std::vector<uint8_t> bytes = handmadeJpegHeader(JpegCoding::progressive, width, height);
    // SOS, 8 bytes: component 1 on table 0, coefficients 1 to 63, no successive approximation.
    for (int scan = 1; scan < scans; ++scan)
        bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00});
    bytes.insert(bytes.end(), {0xFF, 0xD9}); // EOI
    return bytes;
}
