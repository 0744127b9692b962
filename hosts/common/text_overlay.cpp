// text_overlay.cpp — the overlay's state is set afresh every frame from nothing the scene left: whole-window
// viewport and a pixel projection, identity model-view and texture matrix, the first texture unit alone with
// its environment set to modulate, and every test, light and fog off. Everything is put back afterwards.
#include "text_overlay.h"

#include "platform/windows1252.h"
#include "resources/BitmapFont.h"

#include <algorithm>
#include <cmath>

namespace {

// glPushAttrib covers the enables, the blend, depth, stencil and colour-buffer state, the viewport, the
// current colour and texture coordinates, lighting and material, fog, polygon state and, on every unit,
// the texture enables, bindings, environment and coordinate generation; glPushClientAttrib the pixel
// storage and the client arrays. Neither covers the matrices or the client-active unit, and the active unit
// is put back by hand too, since the texture group's record of it is not one every driver keeps: the units
// are read before the pushes and selected again after the pops.
class SavedState {
  public:
    explicit SavedState(const Multitexture &multitexture) : units(multitexture), multitexture(multitexture) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        multitexture.activeTexture(GL_TEXTURE0);
        glGetFloatv(GL_TEXTURE_MATRIX, texture);
    }
    ~SavedState() {
        multitexture.activeTexture(GL_TEXTURE0);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(texture);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView);
        glPopClientAttrib();
        glPopAttrib();
    }
    SavedState(const SavedState &) = delete;
    SavedState &operator=(const SavedState &) = delete;

    // Both attribute stacks have room: a full stack would refuse the push and the pop would take a record
    // that is not ours.
    static bool possible() {
        return integerState(GL_ATTRIB_STACK_DEPTH) < integerState(GL_MAX_ATTRIB_STACK_DEPTH) &&
               integerState(GL_CLIENT_ATTRIB_STACK_DEPTH) < integerState(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH);
    }

  private:
    const TextureUnitsKept units; // first, so that it is made before the pushes and gone after the pops
    const Multitexture &multitexture;
    GLfloat modelView[16] = {}, projection[16] = {}, texture[16] = {};
};

const GLenum switchedOff[] = {
    GL_ALPHA_TEST,
    GL_BLEND,
    GL_CLIP_PLANE0,
    GL_CLIP_PLANE1,
    GL_CLIP_PLANE2,
    GL_CLIP_PLANE3,
    GL_CLIP_PLANE4,
    GL_CLIP_PLANE5,
    GL_COLOR_LOGIC_OP,
    GL_COLOR_MATERIAL,
    GL_COLOR_SUM,
    GL_CULL_FACE,
    GL_DEPTH_TEST,
    GL_FOG,
    GL_LIGHTING,
    GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_SMOOTH,
    GL_POLYGON_STIPPLE,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
};
const GLenum textureTargets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
const GLenum generatedCoordinates[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                       GL_TEXTURE_GEN_Q};

// Colour tracking goes off with the rest: with it on, the overlay's colours would become the material.
void setOverlayState(const Multitexture &multitexture, int units, int width, int height) {
    for (GLenum cap : switchedOff)
        glDisable(cap);
    for (int unit = units - 1; unit >= 0; --unit) {
        multitexture.activeTexture(GLenum(GL_TEXTURE0 + unit));
        for (GLenum target : textureTargets)
            glDisable(target);
    }
    for (GLenum coordinate : generatedCoordinates)
        glDisable(coordinate);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(width), 0.0, double(height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The font's height in its own terms (the cell of ascent and descent; its rows are a third taller). Up to
// 32 every character of the code page finds room in the atlas; larger text is the font drawn larger.
constexpr int smallestFont = 9, largestFont = 32;

int fontHeightFor(int pitch) { return std::clamp(int(std::lround(pitch * 0.75)), smallestFont, largestFont); }

void box(float left, float bottom, float right, float top) {
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.02f, 0.02f, 0.05f, 0.68f);
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}

struct Colour {
    float r, g, b;
};
constexpr Colour noteColour = {1.0f, 1.0f, 0.94f};
constexpr Colour keyColour = {1.0f, 0.86f, 0.55f};
constexpr Colour actionColour = {0.94f, 0.94f, 0.94f};

} // namespace

// Window pixels per font pixel, and the line pitch in window pixels, for each part.
struct TextOverlay::Layout {
    float noteScale, notePitch;
    float keyScale, keyPitch;
};

TextOverlay::TextOverlay() : textureUnits(std::max(1, integerState(GL_MAX_TEXTURE_UNITS))) {}
TextOverlay::~TextOverlay() = default;

int TextOverlay::linePitch(int height) { return std::clamp(height / 30, 12, 48); }

bool TextOverlay::prepareFont(int height) {
    const int wanted = fontHeightFor(linePitch(height));
    if (font && fontHeight == wanted)
        return false;
    font.reset();
    // The atlas is uploaded with the pixel storage and transfer in force, which are the scene's.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS})
        glPixelTransferf(bias, 0.0f);
    font = std::make_unique<BitmapFont>("Arial", wanted, true, false);
    fontHeight = wanted;
    return true;
}

void TextOverlay::convert(const OverlayText &text) {
    shown = text;
    notes.clear();
    for (const std::string &line : text.notes)
        notes.push_back(platform::windows1252FromUtf8(line));
    keys.clear();
    for (const KeyRow &row : text.keys)
        keys.push_back({platform::windows1252FromUtf8(row.keys), platform::windows1252FromUtf8(row.action)});
}

void TextOverlay::measure() {
    widths = {};
    for (const std::string &line : notes)
        widths.widestNote = std::max(widths.widestNote, font->textWidth(line));
    for (const KeyRow &row : keys) {
        if (row.keys.empty()) {
            widths.heading = std::max(widths.heading, font->textWidth(row.action));
            continue;
        }
        widths.keyColumn = std::max(widths.keyColumn, font->textWidth(row.keys));
        widths.actionColumn = std::max(widths.actionColumn, font->textWidth(row.action));
    }
}

// A row of the font is a third taller than its letters, the room below them: boxes are padded by less at
// the bottom so that the text sits in their middle.
void TextOverlay::drawNotes(const Layout &layout, int height) const {
    if (notes.empty())
        return;
    const float pitch = layout.notePitch, pad = std::round(pitch * 0.4f);
    const float widest = float(widths.widestNote) * layout.noteScale;
    const float left = pad, top = float(height) - pad;
    const float bottom = top - pad - pitch * float(notes.size());
    box(left, bottom, left + widest + 2.0f * pad, top);
    glEnable(GL_TEXTURE_2D);
    glColor4f(noteColour.r, noteColour.g, noteColour.b, 1.0f);
    for (size_t i = 0; i < notes.size(); ++i) {
        glLoadIdentity();
        glTranslatef(std::round(left + pad), std::round(top - pad * 0.75f - pitch * float(i + 1)), 0.0f);
        glScalef(layout.noteScale, layout.noteScale, 1.0f);
        font->print(0.0f, 0.0f, "%s", notes[i].c_str());
    }
    glLoadIdentity();
}

void TextOverlay::drawKeys(const Layout &layout, int width, int height) const {
    if (keys.empty())
        return;
    const float scale = layout.keyScale, pitch = layout.keyPitch, pad = std::round(pitch * 0.6f);
    const float keyColumn = float(widths.keyColumn) * scale,
                actionColumn = float(widths.actionColumn) * scale, heading = float(widths.heading) * scale;
    const float gap = pitch;
    const float inner = std::max(keyColumn + gap + actionColumn, heading);
    const float boxWidth = inner + 2.0f * pad,
                boxHeight = pitch * float(keys.size()) + 2.0f * pad - pitch * 0.2f;
    const float left = std::round((float(width) - boxWidth) / 2.0f);
    const float bottom = std::round((float(height) - boxHeight) / 2.0f), top = bottom + boxHeight;
    box(left, bottom, left + boxWidth, top);
    glEnable(GL_TEXTURE_2D);
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyRow &row = keys[i];
        const float y = std::round(top - pad * 0.8f - pitch * float(i + 1));
        const auto print = [&](float x, const std::string &text, Colour colour) {
            glColor4f(colour.r, colour.g, colour.b, 1.0f);
            glLoadIdentity();
            glTranslatef(std::round(x), y, 0.0f);
            glScalef(scale, scale, 1.0f);
            font->print(0.0f, 0.0f, "%s", text.c_str());
        };
        if (row.keys.empty()) {
            print(left + pad, row.action, keyColour);
            continue;
        }
        print(left + pad, row.keys, keyColour);
        print(left + pad + keyColumn + gap, row.action, actionColour);
    }
    glLoadIdentity();
}

void TextOverlay::draw(const OverlayText &text, int width, int height) {
    if (text.empty() || width <= 0 || height <= 0 || !SavedState::possible())
        return;
    const bool newText = !(shown == text);
    if (newText)
        convert(text);
    const SavedState saved(multitexture);
    setOverlayState(multitexture, textureUnits, width, height);
    if (prepareFont(height) || newText)
        measure();

    Layout layout{};
    const float pitch = float(linePitch(height));
    layout.noteScale = pitch / float(font->cellHeight());
    layout.notePitch = pitch;
    // The table shrinks to fit a small window, leaving a margin of a line's height around it; a heading
    // counts as an action here.
    const float keyColumn = float(widths.keyColumn),
                actionColumn = float(std::max(widths.actionColumn, widths.heading));
    const float naturalWidth = (keyColumn + actionColumn) * layout.noteScale + pitch * 2.2f;
    const float naturalHeight = pitch * (float(keys.size()) + 1.0f);
    const float fit = std::min(
        {1.0f, (float(width) - 2.0f * pitch) / naturalWidth, (float(height) - 2.0f * pitch) / naturalHeight});
    layout.keyScale = layout.noteScale * std::max(fit, 0.1f);
    layout.keyPitch = pitch * std::max(fit, 0.1f);

    drawKeys(layout, width, height);
    drawNotes(layout, height);
}

const std::vector<KeyRow> &keyTable() {
    static const std::vector<KeyRow> table = {
        {"", "Keys (F1 hides them)"},
        {"Right / Left", "next / previous scene"},
        {"H", "hold the scene"},
        {"S", "freeze the level while held"},
        {"F7 / F8", "less / more gain"},
        {"F9 / F10", "move the band's start"},
        {"F11 / F12", "move the band's end"},
        {"Space", "reset gain and band"},
        {"N / P", "next / previous file"},
        {"Alt+Enter", "window or fullscreen"},
        {"F1", "these keys"},
        {"Escape", "quit"},
    };
    return table;
}
