// BitmapFont.h — the 256 characters of a system font in one 512 × 512 texture atlas, and text printed as a
// row of textured quads, one unit per atlas pixel, in the current model-view space.
// The glyphs are rasterised once, at construction, through the platform's glyph canvas; after that only
// OpenGL is used. Characters are spaced by their widths alone: there is no kerning and no line breaking.
#pragma once

#include "platform/glyphs.h"
#include "render/gl.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string_view>

// A font that could not be built; what() is the message the user sees.
class FontError : public std::runtime_error {
  public:
    explicit FontError(platform::GlyphFailure failure)
        : std::runtime_error(platform::glyphFailureMessage(failure)), failure(failure) {}
    platform::GlyphFailure failure;
};

// Where the atlas layout put one character: its left and right edge and the top of its row, in pixels
// from the top left of the atlas.
struct GlyphCell {
    int left = 0, right = 0, top = 0;
};

// The atlas layout: characters in code order, rows of glyphHeight from the top, gap pixels between
// neighbours. Characters from `placed` on found no room.
struct GlyphLayout {
    int placed = 0;
    std::array<GlyphCell, 256> cells{};
};
GlyphLayout layoutGlyphs(const int widths[256], int glyphHeight, int gap);

// The cell height of the atlas rows for a font height in pixels.
int glyphCellHeight(int height);

// Lets the compiler check print's arguments against its format, by the rules of the printf in use.
#if defined(__MINGW32__)
#define TANNIX_PRINTF_FORMAT(formatIndex, firstArgument)                                                     \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArgument)))
#elif defined(__GNUC__)
#define TANNIX_PRINTF_FORMAT(formatIndex, firstArgument)                                                     \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define TANNIX_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

class BitmapFont {
  public:
    static constexpr int atlasSize = platform::GlyphCanvas::size;
    using GlyphCorners = float[4][2]; // (s, t) of the top left, top right, bottom right, bottom left

    // Builds the atlas; needs a current GL context. Throws FontError when the font cannot be made.
    BitmapFont(const char *face, int height, bool bold, bool italic);
    ~BitmapFont();
    // The font owns a GL texture name and is never copied or moved; its one owner holds it by pointer.
    BitmapFont(const BitmapFont &) = delete;
    BitmapFont &operator=(const BitmapFont &) = delete;

    // Sets the pen to (x, y), the lower left corner of the first character, and draws the formatted text,
    // at most 255 characters of it, with the atlas bound on the active texture unit.
    void print(float x, float y, const char *format, ...) TANNIX_PRINTF_FORMAT(4, 5);

    struct Pen {
        float x, y;
        bool operator==(const Pen &) const = default;
    };
    Pen pen() const { return {penX, penY}; }
    int charWidth(unsigned char code) const { return charWidths[code]; }
    // The width of a line of code-page text in font pixels: its characters' widths added up.
    int textWidth(std::string_view codePageText) const {
        int width = 0;
        for (char c : codePageText)
            width += charWidth(static_cast<unsigned char>(c));
        return width;
    }
    int cellHeight() const { return glyphHeight; }
    const GlyphCorners &corners(unsigned char code) const { return glyphCoords[code]; }
    GLuint atlas() const { return texture; }

  private:
    float penX = 0.0f, penY = 0.0f;
    float glyphCoords[256][4][2] = {};
    int charWidths[256] = {};
    int glyphHeight = 0;
    GLuint texture = 0;
};
