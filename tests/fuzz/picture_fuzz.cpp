// picture_fuzz.cpp — libFuzzer target for the picture loader: any bytes go the way the plug-in takes a file,
// through jpeg_stdio_src on a FILE (fmemopen), the header's verdict, libjpeg's decoding and the grey and CMYK
// conversions into padded RGB rows. A header beyond the bounds must be refused as TooLarge and nothing else;
// a decoded picture must have the declared sides and rows laid out as the upload expects, padding untouched.
// Pictures within the bounds but above fuzzPixels are left out: decoding millions of pixels an input would
// make ten million inputs take weeks, and small pictures take the same paths through the loader.
#include "resources/TextureLibrary.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr unsigned long long fuzzPixels = 128 * 128;

struct Trap {
    jpeg_error_mgr standard; // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<Trap *>(info->err)->jump, 1); }

void quiet(j_common_ptr, int) {}

// The sides the header declares, read with libjpeg from memory; false when libjpeg cannot read a header.
bool declaredSides(const uint8_t *data, size_t size, unsigned &width, unsigned &height) {
    jpeg_decompress_struct info;
    Trap trap;
    info.err = jpeg_std_error(&trap.standard);
    trap.standard.error_exit = jumpOut;
    trap.standard.emit_message = quiet;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    width = info.image_width;
    height = info.image_height;
    jpeg_destroy_decompress(&info);
    return true;
}

bool withinBounds(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= maxPictureSide && height <= maxPictureSide &&
           (unsigned long long)width * height <= maxPicturePixels;
}

bool laidOutForUpload(const DecodedImage &image, unsigned width, unsigned height) {
    if (image.width != int(width) || image.height != int(height) || image.rowBytes != 3 * image.width ||
        image.rowStride % 4 != 0 || image.rowStride < image.rowBytes ||
        image.rowStride >= image.rowBytes + 4 ||
        image.pixels.size() != size_t(image.rowStride) * size_t(image.height))
        return false;
    for (int y = 0; y < image.height; ++y)
        for (int x = image.rowBytes; x < image.rowStride; ++x)
            if (image.pixels[size_t(y) * size_t(image.rowStride) + size_t(x)] != 0)
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsigned width = 0, height = 0;
    const bool header = declaredSides(data, size, width, height);
    if (header && withinBounds(width, height) && (unsigned long long)width * height > fuzzPixels)
        return -1;
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file)
        return 0;
    DecodedImage image;
    const JpegError error = readJpegImage(file, image);
    std::fclose(file);
    if (!header && error != JpegError::Damaged)
        std::abort(); // libjpeg could not read the header from memory but the loader read it from the file
    if (header && (error == JpegError::TooLarge) == withinBounds(width, height))
        std::abort(); // the bounds were judged wrongly
    if (error == JpegError::None && !laidOutForUpload(image, width, height))
        std::abort();
    return 0;
}
