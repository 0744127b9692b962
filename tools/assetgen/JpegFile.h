// JpegFile.h — writes a painted picture as a baseline RGB JPEG with libjpeg.
#pragma once

#include "Paint.h"

#include <string>

// Writes `image` (after `finish`) to `path`; throws std::runtime_error when the file cannot be written.
void writeJpeg(const std::string &path, const Image &image);
