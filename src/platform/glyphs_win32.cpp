// glyphs_win32.cpp — the glyph canvas on Windows: GDI draws the characters into a 32-bit DIB section
// selected into a memory device context. The DIB is top-down, so its memory is already in the order the
// canvas hands out (top row first). GDI's opaque background mode, the default, paints each character's cell
// black before the glyph goes on.
#include "platform/glyphs.h"

#include <cstring>

#include <windows.h>

namespace platform {

struct GlyphCanvas::State {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    void *bits = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;

    // Objects go back out of the context before they are deleted: GDI does not delete a selected object.
    ~State() {
        if (font) {
            SelectObject(dc, oldFont);
            DeleteObject(font);
        }
        if (bitmap) {
            SelectObject(dc, oldBitmap);
            DeleteObject(bitmap);
        }
        if (dc)
            DeleteDC(dc);
    }
};

GlyphCanvas::GlyphCanvas() = default;
GlyphCanvas::~GlyphCanvas() = default;

GlyphFailure GlyphCanvas::open(const char *face, int height, int weight, bool italic) {
    auto made = std::make_unique<State>();

    made->dc = CreateCompatibleDC(nullptr);
    if (!made->dc)
        return GlyphFailure::memoryContext;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    made->bitmap = CreateDIBSection(made->dc, &info, DIB_RGB_COLORS, &made->bits, nullptr, 0);
    if (!made->bitmap || !made->bits)
        return GlyphFailure::bitmap;
    made->oldBitmap = SelectObject(made->dc, made->bitmap);
    SetBkColor(made->dc, RGB(0, 0, 0));
    SetTextColor(made->dc, RGB(255, 255, 255));

    made->font = CreateFontA(height, 0, 0, 0, weight, italic, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    if (!made->font)
        return GlyphFailure::font;
    made->oldFont = SelectObject(made->dc, made->font);

    state = std::move(made);
    return GlyphFailure::none;
}

GlyphFailure GlyphCanvas::charWidths(int widths[256]) {
    if (!state)
        return GlyphFailure::charWidths;
    INT got[256];
    if (!GetCharWidth32A(state->dc, 0, 255, got) && !GetCharWidthA(state->dc, 0, 255, got))
        return GlyphFailure::charWidths;
    for (int c = 0; c < 256; ++c)
        widths[c] = got[c];
    return GlyphFailure::none;
}

void GlyphCanvas::draw(unsigned char code, int left, int top) {
    if (!state)
        return;
    const char text = char(code);
    TextOutA(state->dc, left, top, &text, 1);
}

std::vector<uint8_t> GlyphCanvas::pixels() {
    std::vector<uint8_t> copy(size_t(size) * size * 4);
    if (state) {
        GdiFlush(); // GDI may batch drawing; the bits are only complete after a flush
        std::memcpy(copy.data(), state->bits, copy.size());
    }
    return copy;
}

} // namespace platform
