// picture_files.cpp — libpng's simplified interface, which writes with its default compression; the same
// libpng and zlib give the same bytes for the same picture.
#include "picture_files.h"

#include <png.h>

bool writePicture(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb) {
    if (rgb.size() != size_t(width) * size_t(height) * 3)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::vector<uint8_t> readPicture(const std::string &path, int &width, int &height) {
    width = height = 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    width = int(image.width);
    height = int(image.height);
    return rgb;
}
