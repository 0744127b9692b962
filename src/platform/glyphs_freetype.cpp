// glyphs_freetype.cpp — the glyph canvas without GDI: FreeType renders Liberation Sans (Debian's
// fonts-liberation), whose advance widths are Arial's, into a canvas laid out like GDI's DIB section.
//
// What GDI does and this file reproduces, so that the widths and the atlas layout match:
// - A positive height is the cell height, usWinAscent + usWinDescent of the OS/2 table, scaled; the em is
//   that height scaled back and rounded to whole pixels (the font's hinting works on whole pixel sizes).
//   A negative height is the em itself.
// - The cell's ascent is usWinAscent at that size, rounded; a character drawn at (x, y) has its baseline at
//   y + ascent. Its cell is painted black first (GDI's opaque background mode), then the glyph goes on.
// - Codes 128–255 are Windows-1252. Control codes and the five codes Windows-1252 leaves undefined show the
//   font's missing-glyph box and report its width, as do characters the font lacks.
// - Weights of 600 and above take the bold file; italic takes the italic file.
// Widths come from FreeType's hinting with its version 40 interpreter, which keeps each advance at the
// rounded design width, the width Liberation shares with Arial. Liberation's own hinting instructions (run
// by the version 35 interpreter) would move some advances a pixel or two off it (M, W and m at 42 pixels
// bold), and the widths decide the whole atlas layout.
// Not reproduced: GDI's simulated bold and italic for faces that have no such file (all four exist here).
#include "platform/glyphs.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

namespace platform {

namespace {

const char *const systemFontDirectory = "/usr/share/fonts/truetype/liberation/";
std::string fontDirectory = systemFontDirectory;

// The Liberation family that stands in for a Windows face; unknown faces get the sans serif.
struct Family {
    const char *names[2];
    const char *file; // before "-Regular.ttf", "-Bold.ttf", ...
};
const Family families[] = {
    {{"Times New Roman", "Liberation Serif"}, "LiberationSerif"},
    {{"Courier New", "Liberation Mono"}, "LiberationMono"},
    {{"Arial", "Liberation Sans"}, "LiberationSans"},
};

bool sameName(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

std::string fontFile(const char *face, int weight, bool italic) {
    const char *file = "LiberationSans";
    for (const Family &family : families)
        for (const char *name : family.names)
            if (face && sameName(face, name))
                file = family.file;
    const bool bold = weight >= 600;
    const char *style = bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "-Regular";
    return fontDirectory + file + style + ".ttf";
}

// The code's character, or 0 for a control code or one the code page leaves undefined.
uint32_t windows1252(unsigned char code) {
    if (code < 0x20 || code == 0x7F)
        return 0;
    return windows1252Character(code);
}

int roundedPixels(FT_Pos units26_6) { return int((units26_6 + 32) >> 6); }

} // namespace

void setGlyphFontDirectory(const std::string &directory) {
    fontDirectory = directory.empty() ? systemFontDirectory : directory;
    if (fontDirectory.back() != '/')
        fontDirectory += '/';
}

struct GlyphCanvas::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<uint8_t> bits;
    int ascent = 0;
    int cellHeight = 0;

    ~State() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    // Loads the glyph of a code at the canvas size, hinted; false when FreeType cannot.
    bool load(unsigned char code) {
        const uint32_t character = windows1252(code);
        const FT_UInt index = character ? FT_Get_Char_Index(face, character) : 0;
        return FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0;
    }
};

GlyphCanvas::GlyphCanvas() = default;
GlyphCanvas::~GlyphCanvas() = default;

GlyphFailure GlyphCanvas::open(const char *face, int height, int weight, bool italic) {
    auto made = std::make_unique<State>();

    // The FreeType library plays the part of the drawing context.
    if (FT_Init_FreeType(&made->library) != 0)
        return GlyphFailure::memoryContext;
    FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(made->library, "truetype", "interpreter-version", &interpreter);

    try {
        made->bits.assign(size_t(size) * size * 4, 0);
    } catch (const std::bad_alloc &) {
        return GlyphFailure::bitmap;
    }

    if (FT_New_Face(made->library, fontFile(face, weight, italic).c_str(), 0, &made->face) != 0)
        return GlyphFailure::font;
    FT_Face f = made->face;
    if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0)
        return GlyphFailure::font;

    long cellAscent = f->ascender, cellDescent = -f->descender;
    if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        cellAscent = os2->usWinAscent;
        cellDescent = os2->usWinDescent;
    }
    const long cellUnits = cellAscent + cellDescent;
    if (cellUnits <= 0)
        return GlyphFailure::font;

    // Positive: the cell height, scaled to the em and rounded; negative: the em; zero: a default size.
    long em = 16;
    if (height > 0)
        em = (long(height) * f->units_per_EM + cellUnits / 2) / cellUnits;
    else if (height < 0)
        em = -long(height);
    if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(std::max(em, 1L))) != 0)
        return GlyphFailure::font;
    made->ascent = roundedPixels(FT_MulFix(cellAscent, f->size->metrics.y_scale));
    made->cellHeight = made->ascent + roundedPixels(FT_MulFix(cellDescent, f->size->metrics.y_scale));

    state = std::move(made);
    return GlyphFailure::none;
}

GlyphFailure GlyphCanvas::charWidths(int widths[256]) {
    if (!state)
        return GlyphFailure::charWidths;
    for (int c = 0; c < 256; ++c) {
        if (!state->load(static_cast<unsigned char>(c)))
            return GlyphFailure::charWidths;
        widths[c] = roundedPixels(state->face->glyph->advance.x);
    }
    return GlyphFailure::none;
}

void GlyphCanvas::draw(unsigned char code, int left, int top) {
    if (!state || !state->load(code))
        return;
    FT_GlyphSlot slot = state->face->glyph;
    uint8_t *bits = state->bits.data();
    auto pixel = [bits](int x, int y) { return bits + (size_t(y) * size + size_t(x)) * 4; };

    const int right = left + roundedPixels(slot->advance.x);
    for (int y = std::max(top, 0); y < std::min(top + state->cellHeight, size); ++y)
        for (int x = std::max(left, 0); x < std::min(right, size); ++x)
            std::memset(pixel(x, y), 0, 3);

    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const FT_Bitmap &glyph = slot->bitmap;
    const int x0 = left + slot->bitmap_left;
    const int y0 = top + state->ascent - slot->bitmap_top;
    for (int row = 0; row < int(glyph.rows); ++row) {
        const int y = y0 + row;
        if (y < 0 || y >= size)
            continue;
        const uint8_t *coverage = glyph.buffer + row * glyph.pitch;
        for (int column = 0; column < int(glyph.width); ++column) {
            const int x = x0 + column;
            if (x < 0 || x >= size || coverage[column] == 0)
                continue;
            // White over what is there, by coverage: overhangs of neighbours blend instead of cutting.
            uint8_t *p = pixel(x, y);
            const int grey = p[0] + (255 - p[0]) * coverage[column] / 255;
            p[0] = p[1] = p[2] = uint8_t(grey);
        }
    }
}

std::vector<uint8_t> GlyphCanvas::pixels() {
    if (!state)
        return std::vector<uint8_t>(size_t(size) * size * 4, 0);
    return state->bits;
}

} // namespace platform
