// contact_sheet.h — one picture of many frames: thumbnails in a grid, each with a label beneath it, so that
// every scene of the ring can be seen at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ContactSheet {
  public:
    // Cells are as wide as the thumbnails, and never narrower than a label needs: a narrower thumbnail (of a
    // tall frame) is centred in its cell.
    ContactSheet(int columns, int thumbWidth, int thumbHeight);

    // Scales an RGB frame (top row first) into the next cell and writes the label under it.
    void add(const std::vector<uint8_t> &rgb, int width, int height, const std::string &label);

    // The whole sheet as RGB, top row first; its size in pixels.
    std::vector<uint8_t> pixels(int &width, int &height) const;

  private:
    struct Cell {
        std::vector<uint8_t> rgb; // cellWidth × cellHeight
    };
    void writeLabel(Cell &cell, const std::string &label) const;

    int columns, thumbWidth, thumbHeight, cellWidth, cellHeight;
    std::vector<Cell> cells;
};

// How much a frame has to show: the variance of its pixels' brightness (RGB, 0.299 R + 0.587 G + 0.114 B),
// 0 for a flat field of any colour, black included, and larger the more light and dark it holds side by
// side. The contact sheet keeps each scene's frame with the largest.
double brightnessSpread(const std::vector<uint8_t> &rgb);

// The thumbnail of a frame of this size: the frame's shape, 320 pixels wide, or 640 tall for a frame more
// than twice as tall as it is wide; at least a pixel each way.
void thumbnailSize(int frameWidth, int frameHeight, int &width, int &height);
