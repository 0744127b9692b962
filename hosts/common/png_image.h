// png_image.h — a PNG's image data: the rows of an RGB picture, each behind its filter byte, as one zlib
// stream. Two makers, chosen at link time: the Linux programs compress with zlib (png_image_zlib.cpp), since
// their frames are kept by the hundred; the Windows host, which saves a frame now and then and links no
// compression library, stores the rows as they are (png_image_stored.cpp).
#pragma once

#include <cstdint>
#include <vector>

// rgb holds width × height pixels, three bytes each, top row first.
std::vector<uint8_t> pngImageData(const std::vector<uint8_t> &rgb, int width, int height);
