// BitmapFont.cpp — building the atlas and printing with it.
// The layout is one pure function used twice, for drawing the glyphs and for their texture coordinates, so
// the two cannot disagree. The canvas hands its pixels over top row first; the atlas wants the bottom row
// at t = 0, so the rows are turned over while they are copied.
#include "resources/BitmapFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int size = BitmapFont::atlasSize;

// The canvas bytes (B, G, R, unused) as RGBA texels, bottom row first, each alpha the texel's first byte.
std::vector<uint8_t> atlasTexels(const std::vector<uint8_t> &canvas) {
    const size_t row = size_t(size) * 4;
    std::vector<uint8_t> texels(canvas.size());
    for (int y = 0; y < size; ++y) {
        const uint8_t *from = canvas.data() + size_t(size - 1 - y) * row;
        uint8_t *to = texels.data() + size_t(y) * row;
        std::memcpy(to, from, row);
        for (size_t x = 0; x < row; x += 4)
            to[x + 3] = to[x];
    }
    return texels;
}

// Rasterises the placed characters and returns the atlas texels.
std::vector<uint8_t> renderGlyphs(platform::GlyphCanvas &canvas, const GlyphLayout &layout) {
    for (int c = 0; c < layout.placed; ++c)
        canvas.draw(static_cast<unsigned char>(c), layout.cells[c].left, layout.cells[c].top);
    return atlasTexels(canvas.pixels());
}

} // namespace

// The first character of a row goes in whatever its width, so that no width can hold the layout up.
GlyphLayout layoutGlyphs(const int widths[256], int glyphHeight, int gap) {
    GlyphLayout layout;
    int top = 0;
    int right = 0;
    bool rowStart = true;
    for (int c = 0; c < 256 && top + glyphHeight < size; ++c) {
        int edge = rowStart ? widths[c] : right + gap + widths[c];
        if (edge >= size && !rowStart) {
            top += glyphHeight;
            if (top + glyphHeight >= size)
                break;
            edge = widths[c];
        }
        layout.cells[c] = {edge - widths[c], edge, top};
        layout.placed = c + 1;
        right = edge;
        rowStart = false;
    }
    return layout;
}

// A single-precision constant multiplied in double precision, as the rest of the system's arithmetic is.
int glyphCellHeight(int height) { return int(double(height) * double(1.333f)); }

BitmapFont::BitmapFont(const char *face, int height, bool bold, bool italic) {
    const int gap = italic ? 4 : 2; // italic glyphs lean into their neighbours' cells

    // The canvas, with its font, bitmap and drawing context, is released before the texture is made.
    std::vector<uint8_t> texels;
    GlyphLayout layout;
    {
        platform::GlyphCanvas canvas;
        if (platform::GlyphFailure failure = canvas.open(face, height, bold ? 900 : 400, italic);
            failure != platform::GlyphFailure::none)
            throw FontError(failure);
        if (platform::GlyphFailure failure = canvas.charWidths(charWidths);
            failure != platform::GlyphFailure::none)
            throw FontError(failure);
        glyphHeight = glyphCellHeight(height);
        layout = layoutGlyphs(charWidths, glyphHeight, gap);
        texels = renderGlyphs(canvas, layout);
    }

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, size, size, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    for (int c = 0; c < layout.placed; ++c) {
        const GlyphCell &cell = layout.cells[c];
        const float left = float(cell.left) / size, right = float(cell.right) / size;
        const float top = 1.0f - float(cell.top) / size;
        const float bottom = 1.0f - float(cell.top + glyphHeight) / size;
        const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        std::memcpy(glyphCoords[c], corners, sizeof corners);
    }
}

BitmapFont::~BitmapFont() { glDeleteTextures(1, &texture); }

void BitmapFont::print(float x, float y, const char *format, ...) {
    penX = x;
    penY = y;

    // vsnprintf cuts longer text at 255 characters and never writes past the buffer; the last byte is
    // set again for C libraries that leave a cut text unterminated.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    if (std::vsnprintf(text, sizeof text, format, arguments) < 0)
        text[0] = '\0';
    va_end(arguments);
    text[sizeof text - 1] = '\0';

    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const float(&corner)[4][2] = glyphCoords[c];
        const int width = charWidths[c];
        glTexCoord2f(corner[0][0], corner[0][1]);
        glVertex2f(penX, penY + glyphHeight);
        glTexCoord2f(corner[1][0], corner[1][1]);
        glVertex2f(penX + width, penY + glyphHeight);
        glTexCoord2f(corner[2][0], corner[2][1]);
        glVertex2f(penX + width, penY);
        glTexCoord2f(corner[3][0], corner[3][1]);
        glVertex2f(penX, penY);
        penX += width;
    }
    glEnd();
}
