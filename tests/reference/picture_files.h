// picture_files.h — reference pictures on disk: compressed RGB PNGs through libpng, so that the pictures kept
// in the repository stay small (the hosts' own PNG writer stores its data uncompressed, which suits frames
// that are looked at once, not files that are kept).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGB, top row first. False when the file cannot be written.
bool writePicture(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb);

// RGB, top row first, and its size; empty when the file is missing or not a PNG.
std::vector<uint8_t> readPicture(const std::string &path, int &width, int &height);
