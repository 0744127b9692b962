// JpegFile.cpp — baseline, three-component JPEG at quality 90, the form the plug-in's decoder takes.
// Chroma is kept at full resolution (4:4:4): the pictures are full of thin saturated lines that the usual
// half-resolution chroma would smear into grey. No progressive mode, no arithmetic coding, no comments or
// timestamps, so the bytes depend on the pixels alone.
#include "JpegFile.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

unsigned char toByte(float x) { return static_cast<unsigned char>(std::lround(clamp01(x) * 255.0f)); }

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

} // namespace

void writeJpeg(const std::string &path, const Image &image) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors); // a libjpeg failure here is a broken tool: its standard exit is right
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    for (int c = 0; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            Rgb c = finish(image.at(x, y));
            row[3 * x] = toByte(c.r);
            row[3 * x + 1] = toByte(c.g);
            row[3 * x + 2] = toByte(c.b);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
        throw std::runtime_error("cannot write " + path);
    }
}
