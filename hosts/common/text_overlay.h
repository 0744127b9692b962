// text_overlay.h — text drawn over a finished frame, before it is shown: a few lines of notes in the top left
// corner and a table of keys in the middle, each on a translucent dark box so that light text reads on any
// scene. Drawn with the plug-in's own bitmap font (Liberation Sans here), sized for the window.
//
// The scenes hand GL state from frame to frame, and a scene's picture depends on what the one before left:
// the overlay puts back every piece of state it touches (glPushAttrib and glPushClientAttrib for what they
// cover, and the model-view, projection and texture matrices, the active and client-active texture units
// explicitly), so that the next frame starts from the state the scene handed on. Its font texture is made
// on the first frame that shows text, and again when the window's size asks for another text size.
// What it does not do: wrap or cut lines (the callers' lines are short), or draw anything when there is no
// text: a frame with nothing to show costs no GL call at all.
#pragma once

#include "render/Multitexture.h"

#include <memory>
#include <string>
#include <vector>

class BitmapFont;

// One row of the keys table: the keys and what they do; a row without keys is a heading.
struct KeyRow {
    std::string keys;
    std::string action;
    bool operator==(const KeyRow &) const = default;
};

// The player's keys and the plug-in's, as F1 shows them.
const std::vector<KeyRow> &keyTable();

// What one frame shows; UTF-8. Characters the font's code page lacks show as '?'.
struct OverlayText {
    std::vector<std::string> notes; // top left, one line each
    std::vector<KeyRow> keys;       // the middle; none for no table
    bool empty() const { return notes.empty() && keys.empty(); }
    bool operator==(const OverlayText &) const = default;
};

class TextOverlay {
  public:
    // Needs the display's GL context current, for the multitexture entry points.
    TextOverlay();
    // Deletes the font texture: the context must still be current.
    ~TextOverlay();
    TextOverlay(const TextOverlay &) = delete;
    TextOverlay &operator=(const TextOverlay &) = delete;

    // Draws over the frame in a window of width × height pixels (the whole window, whatever viewport the
    // scene left).
    void draw(const OverlayText &text, int width, int height);

    // The line pitch in pixels for a window of that height: a thirtieth of it, from 12 (a small window) to 48
    // pixels (2160p); the table of keys is drawn smaller where it would not fit the window otherwise.
    static int linePitch(int height);

  private:
    struct Layout;
    // True when it made the font anew.
    bool prepareFont(int height);
    void convert(const OverlayText &text);
    void measure();
    void drawNotes(const Layout &layout, int height) const;
    void drawKeys(const Layout &layout, int width, int height) const;

    Multitexture multitexture;
    int textureUnits;
    std::unique_ptr<BitmapFont> font;
    int fontHeight = 0;
    // The text last drawn, and the same in the font's code page, made again only when the text changes.
    OverlayText shown;
    std::vector<std::string> notes;
    std::vector<KeyRow> keys;
    // The widest of each in font pixels, measured again only when the text or the font changes.
    struct Widths {
        int keyColumn = 0, actionColumn = 0, heading = 0, widestNote = 0;
    } widths;
};
