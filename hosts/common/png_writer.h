// png_writer.h — writes RGB pictures as PNG files: the hosts save frames with it on every platform, the
// Windows host included. The image data comes from png_image.h: compressed on Linux, stored on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds width × height pixels, three bytes each, top row first. False when the file cannot be written.
bool writePng(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb);
