// contact_sheet.cpp — thumbnails are box-filtered down from the frame, labels drawn with the plug-in's own
// glyph canvas (the font the bitmap font uses), white on the sheet's dark grey.
#include "contact_sheet.h"

#include "platform/glyphs.h"

#include <algorithm>
#include <cmath>

namespace {

// Three blank rows under the thumbnail, then 21 rows of glyphs: writeLabel starts at thumbHeight +
// 3 and copies labelHeight - 3 rows, so it ends exactly at the cell's bottom edge.
constexpr int labelHeight = 24;
constexpr int labelWidth = 320; // room for a scene's name and the moment
constexpr int gap = 4;
constexpr uint8_t background = 24;

} // namespace

// columns must be at least 1, since pixels() divides by it. A thumbnail 180 wide gets a cell 320
// wide and starts at x = 70.
ContactSheet::ContactSheet(int columns, int thumbWidth, int thumbHeight)
    : columns(columns), thumbWidth(thumbWidth), thumbHeight(thumbHeight),
      cellWidth(std::max(thumbWidth, labelWidth)), cellHeight(thumbHeight + labelHeight) {}

// rgb must hold width * height * 3 bytes without row padding.
void ContactSheet::add(const std::vector<uint8_t> &rgb, int width, int height, const std::string &label) {
    Cell cell;
    cell.rgb.assign(size_t(cellWidth) * size_t(cellHeight) * 3, background);
    const int left = (cellWidth - thumbWidth) / 2;
    for (int y = 0; y < thumbHeight; ++y) {
        // Each thumbnail pixel averages the box of frame pixels it covers: from 1920 down to 320,
        // x = 1 takes columns 6 to 11. When the frame is smaller than the thumbnail the box would
        // be empty, so the max keeps one pixel in it and the division by count valid.
        const int y0 = y * height / thumbHeight, y1 = std::max(y0 + 1, (y + 1) * height / thumbHeight);
        for (int x = 0; x < thumbWidth; ++x) {
            const int x0 = x * width / thumbWidth, x1 = std::max(x0 + 1, (x + 1) * width / thumbWidth);
            int sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += rgb[(size_t(sy) * size_t(width) + size_t(sx)) * 3 + size_t(c)];
            const int count = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < 3; ++c)
                cell.rgb[(size_t(y) * size_t(cellWidth) + size_t(left + x)) * 3 + size_t(c)] =
                    uint8_t(sum[c] / count);
        }
    }
    writeLabel(cell, label);
    cells.push_back(std::move(cell));
}

void ContactSheet::writeLabel(Cell &cell, const std::string &label) const {
    platform::GlyphCanvas canvas;
    int widths[256];
    if (canvas.open("Arial", labelHeight - 6, 700, false) != platform::GlyphFailure::none ||
        canvas.charWidths(widths) != platform::GlyphFailure::none)
        return; // no font: the cell goes without its label
    int pen = 4;
    // Unsigned, so that bytes above 127 index widths and not memory before it.
    for (unsigned char c : label) {
        // A label too long for the canvas is cut at a whole character.
        if (pen + widths[c] >= platform::GlyphCanvas::size)
            break;
        canvas.draw(c, pen, 0);
        pen += widths[c];
    }
    const std::vector<uint8_t> glyphs = canvas.pixels();
    for (int y = 0; y < labelHeight - 3; ++y) {
        for (int x = 0; x < std::min(cellWidth, platform::GlyphCanvas::size); ++x) {
            const uint8_t grey = glyphs[(size_t(y) * platform::GlyphCanvas::size + size_t(x)) * 4];
            uint8_t *out = &cell.rgb[(size_t(thumbHeight + 3 + y) * size_t(cellWidth) + size_t(x)) * 3];
            // The max keeps the canvas's black from punching a darker box into the cell.
            out[0] = out[1] = out[2] = std::max(background, grey);
        }
    }
}

std::vector<uint8_t> ContactSheet::pixels(int &width, int &height) const {
    // Rounded up, so 7 cells in 3 columns make 3 rows; an empty sheet still gets one.
    const int rows = std::max(1, int((cells.size() + size_t(columns) - 1) / size_t(columns)));
    width = columns * cellWidth + (columns + 1) * gap;
    height = rows * cellHeight + (rows + 1) * gap;
    // Gaps and unfilled places in the last row stay at half the cells' grey, which sets the cells
    // apart.
    std::vector<uint8_t> sheet(size_t(width) * size_t(height) * 3, background / 2);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int left = gap + int(i % size_t(columns)) * (cellWidth + gap);
        const int top = gap + int(i / size_t(columns)) * (cellHeight + gap);
        for (int y = 0; y < cellHeight; ++y)
            std::copy_n(&cells[i].rgb[size_t(y) * size_t(cellWidth) * 3], size_t(cellWidth) * 3,
                        &sheet[(size_t(top + y) * size_t(width) + size_t(left)) * 3]);
    }
    return sheet;
}

// Mean of the squares minus square of the mean, in one pass: half black and half white gives
// 32512.5 - 127.5² = 16256.25.
double brightnessSpread(const std::vector<uint8_t> &rgb) {
    const size_t count = rgb.size() / 3;
    if (count == 0)
        return 0;
    double sum = 0, squares = 0;
    for (size_t i = 0; i < count; ++i) {
        const double y = 0.299 * rgb[3 * i] + 0.587 * rgb[3 * i + 1] + 0.114 * rgb[3 * i + 2];
        sum += y;
        squares += y * y;
    }
    const double mean = sum / double(count);
    return squares / double(count) - mean * mean;
}

void thumbnailSize(int frameWidth, int frameHeight, int &width, int &height) {
    constexpr int widest = 320, tallest = 640;
    const double tall = double(frameHeight) / double(frameWidth);
    // 1920×1080 becomes 320×180; 1080×2400 would be 711 tall at full width, so it becomes 288×640.
    if (tall * widest <= tallest) {
        width = widest;
        height = std::max(1, int(std::lround(widest * tall)));
    } else {
        height = tallest;
        width = std::max(1, int(std::lround(tallest / tall)));
    }
}
