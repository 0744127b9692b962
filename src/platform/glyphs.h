// glyphs.h — rasterising a font's characters for the bitmap font, the one thing it needs of the system.
// Two implementations with the same behaviour: glyphs_win32.cpp draws with GDI into a DIB section;
// glyphs_freetype.cpp draws with FreeType from Liberation Sans, which has Arial's metrics, so the character
// widths and with them the atlas layout come out the same on every platform.
//
// The canvas keeps GDI's text model: a positive height is the cell height (ascent + descent), widths are
// whole-pixel advance widths, a character drawn at (left, top) has the top of its cell at top, and codes
// 128–255 are the Windows-1252 characters. What it does not do: kerning, strings, colours other than
// white on black, or any code page but Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What could not be made, in the order the canvas makes things.
enum class GlyphFailure { none, memoryContext, bitmap, font, charWidths };

constexpr const char *glyphFailureMessage(GlyphFailure failure) {
    switch (failure) {
    case GlyphFailure::none:
        return "";
    case GlyphFailure::memoryContext:
        return "Font failed to create memory DC";
    case GlyphFailure::bitmap:
        return "Font failed to create memory DIB section";
    case GlyphFailure::font:
        return "Font failed to create truetype";
    case GlyphFailure::charWidths:
        return "Font failed to get character widths";
    }
    return "";
}

// A square 32-bit canvas with one font, drawing white characters on black.
class GlyphCanvas {
  public:
    static constexpr int size = 512;

    GlyphCanvas();
    ~GlyphCanvas(); // releases the font, the bitmap and the drawing context
    GlyphCanvas(const GlyphCanvas &) = delete;
    GlyphCanvas &operator=(const GlyphCanvas &) = delete;

    // Makes the drawing context, the black canvas and the font; weight on the Windows scale (400 regular,
    // 700 bold, 900 heavy). On failure nothing is held and the canvas draws nothing.
    GlyphFailure open(const char *face, int height, int weight, bool italic);

    // The advance widths of characters 0 to 255, in pixels.
    GlyphFailure charWidths(int widths[256]);

    // Draws one character with the top left corner of its cell at (left, top); the cell's background is
    // painted black first and whatever falls outside the canvas is cut off.
    void draw(unsigned char code, int left, int top);

    // The canvas as size × size pixels of four bytes B, G, R and an unused fourth, top row first.
    std::vector<uint8_t> pixels();

  private:
    struct State;
    std::unique_ptr<State> state;
};

#ifndef _WIN32
// The folder the Liberation fonts are read from, for tests that need a font to be missing; empty restores
// the system folder.
void setGlyphFontDirectory(const std::string &directory);
#endif

} // namespace platform
