// SquareTunnelScene.cpp — a tunnel of glowing square frames: fifty open boxes, each 5 % smaller than the one
// before, centred about 8 units in front of the viewer. Every tube turns by an amount that grows with its
// place in the row, alternately clockwise and anticlockwise; the level shifts the tubes sideways along slowly
// swaying curves and breathes the stack towards the viewer. Above a level × gain of 60 every tube takes its
// turning direction from the random source each frame, so the random sequence later starts see depends on how
// long the music was loud.
//
// Relies on: the director's identity model-view matrix. In mode choice 18 it relies on the scene before for
// unit 0's texture and for the coordinate generation and environment of both units (unit 0 is not touched at
// all; unit 1 shows texture B, which update binds) and draws with the depth test the director enables, since
// that mode skips the texture step that switches it off.
// Sets for itself: the texture units by the mode choice, additive blending, lighting off before it draws, and
// its own vertex, colour, normal and texture-coordinate pointers, so no draw reads another scene's arrays.
// Leaves for later scenes: GL_LIGHT0 and GL_LIGHTING off, GL_NORMALIZE on, unit 1 active on the server and
// the client side, the vertex, colour, normal and both texture-coordinate arrays enabled, and every array
// pointer on the box tables inside this object, which live as long as the ring.
//
// The time phase follows the system tick count, so it does not restart with start; the angle, the wobble and
// the spin direction carry over between visits. Constants are the single-precision values the scene was
// tuned with; the arithmetic is done in double precision and stored in single, as everywhere in the scenes.
#include "scenes/SquareTunnelScene.h"

#include "platform/platform.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Library texture A of pair choices 0 to 17; B is always texture 6. Choices 18 and 19 keep both textures.
constexpr int pairTexturesA[] = {22, 1, 0, 1, 2, 4, 9, 11, 13, 12, 14, 15, 16, 17, 18, 19, 20, 21};
static_assert(std::size(pairTexturesA) == 18);
constexpr int pairChoices = 20;
constexpr int libraryTextureB = 6;
constexpr int modeChoices = 60;

// The box: the top, bottom, right and left faces of the cube from −1 to 1, four corners each.
struct BoxVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};
constexpr BoxVertex box[] = {
    {{-1, 1, -1}, {0, 1, 0}, {0, 0}},   {{-1, 1, 1}, {0, 1, 0}, {1, 0}},    {{1, 1, 1}, {0, 1, 0}, {1, 1}},
    {{1, 1, -1}, {0, 1, 0}, {0, 1}},    {{-1, -1, -1}, {0, -1, 0}, {1, 0}}, {{1, -1, -1}, {0, -1, 0}, {1, 1}},
    {{1, -1, 1}, {0, -1, 0}, {0, 1}},   {{-1, -1, 1}, {0, -1, 0}, {0, 0}},  {{1, -1, -1}, {1, 0, 0}, {1, 0}},
    {{1, 1, -1}, {1, 0, 0}, {1, 1}},    {{1, 1, 1}, {1, 0, 0}, {0, 1}},     {{1, -1, 1}, {1, 0, 0}, {0, 0}},
    {{-1, -1, -1}, {-1, 0, 0}, {1, 0}}, {{-1, -1, 1}, {-1, 0, 0}, {1, 1}},  {{-1, 1, 1}, {-1, 0, 0}, {0, 1}},
    {{-1, 1, -1}, {-1, 0, 0}, {0, 0}},
};
static_assert(std::size(box) == SquareTunnelScene::boxVertices);

// Where each unit's texture coordinates come from in one row of mode choices. Mode choice 18 is no row: it
// leaves the units as they are.
constexpr GLenum arrayCoordinates = 0; // generation off: the box texture coordinates are used
struct ModeRow {
    int lastMode; // the row holds for mode choices up to this one
    GLenum unit0, unit1;
};
constexpr int untouchedMode = 18;
constexpr ModeRow modeRows[] = {
    {17, GL_SPHERE_MAP, arrayCoordinates},
    {35, arrayCoordinates, GL_SPHERE_MAP},
    {59, GL_EYE_LINEAR, arrayCoordinates},
};

const ModeRow &modeRow(int mode) {
    for (const ModeRow &row : modeRows)
        if (mode <= row.lastMode)
            return row;
    return modeRows[std::size(modeRows) - 1];
}

void setUnit(const Multitexture &multitexture, GLenum unit, GLuint texture, GLenum generation) {
    multitexture.activeTexture(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (generation == arrayCoordinates) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    } else {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GLint(generation));
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GLint(generation));
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

} // namespace

SquareTunnelScene::SquareTunnelScene(double duration, float width, float height)
    : Scene(duration), width(width), height(height) {
    for (int v = 0; v < boxVertices; ++v) {
        std::memcpy(boxPositions[v], box[v].position, sizeof boxPositions[v]);
        boxIndices[v] = uint32_t(v);
        std::memcpy(boxNormals[v], box[v].normal, sizeof boxNormals[v]);
        std::memset(boxColours[v], 255, sizeof boxColours[v]);
        std::memcpy(boxTexCoords[v], box[v].texCoord, sizeof boxTexCoords[v]);
    }
}

bool SquareTunnelScene::start(TextureLibrary *library) {
    // Both units textured, unit 1 left active.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);

    // Lit for now; draw switches the light off again before it draws.
    glDisable(GL_FOG);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // Two draws, in this order. The last two pair choices keep the textures of the visit before.
    pairChoice = rand15() % pairChoices;
    modeChoice = rand15() % modeChoices;
    if (pairChoice < int(std::size(pairTexturesA))) {
        textureA = library->texture(pairTexturesA[pairChoice]);
        textureB = library->texture(libraryTextureB);
    }
    return true;
}

void SquareTunnelScene::update(float level, winampVisModule *, float gain) {
    // Additive; the active unit (unit 1) holds texture B, switched back on by draw.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureB);
    glDisable(GL_DEPTH_TEST);

    L = level * gain;

    // Spin: the direction flips where the wobble leaves a band that widens with the level.
    if (wobble > double(0.09375f) * L)
        spinDirection = -1;
    if (wobble < -double(0.09375f) * L)
        spinDirection = 1;
    const double spinTerm = double(0.05f) * L;
    angle = float(angle + spinDirection * spinTerm * spinTerm + double(0.3f));

    tick = platform::tickCount();
    t = float(double(tick) * double(0.0001f));

    wobble = float(wobble + double(0.01f) * spinDirection);
}

void SquareTunnelScene::draw(winampVisModule *) {
    glPushMatrix();
    glRotatef(float(-double(0.1f) * angle), 0.0f, 0.0f, 1.0f);
    glPushMatrix();

    setTextureUnits();

    glEnable(GL_NORMALIZE);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // The sphere-mapped modes take their coordinates from the normals: the normal array is switched on here
    // rather than counted on from the scenes before, since several scenes of the ring switch it off.
    glEnableClientState(GL_NORMAL_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, boxTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, boxTexCoords);

    // The stack sways towards the viewer by a tenth of a unit and breathes in with the level. 12 × tick wraps
    // like the tick itself, about every four days.
    const uint32_t twelveTicks = 12u * tick;
    const double breath = double(0.005f) * L;
    glTranslatef(
        0.0f, 0.0f,
        float(-11 + double(0.1f) * std::sin(double(twelveTicks) * double(0.0001f)) + breath * breath));
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glPushMatrix();
    glRotatef(float(double(0.001f) * angle), 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, -1.0f);

    drawTubes();

    glPopMatrix();
    glPopMatrix();
    glPopMatrix();
}

void SquareTunnelScene::setTextureUnits() {
    if (modeChoice == untouchedMode)
        return;
    const ModeRow &row = modeRow(modeChoice);
    setUnit(multitexture, GL_TEXTURE0_ARB, textureA, row.unit0);
    setUnit(multitexture, GL_TEXTURE1_ARB, textureB, row.unit1);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void SquareTunnelScene::drawTubes() {
    // The same for every tube of the frame.
    const double a1 = double(0.0125f) * std::sin(5.0 * t);
    const double a2 = double(0.033333335f) * std::cos(3.0 * t);
    const double cosTenth = std::cos(double(0.1f) * t);
    const double sinTenth = std::sin(double(0.1f) * t);
    const double reach = double(0.033333335f) * L;
    const double reachTerm = reach * reach * std::sin(double(0.01f) * t) * cosTenth;
    const double pull = double(0.05f) * L;

    float a = 1.0f, b = 1.0f;
    int d = 1;
    for (int i = 0; i < tubeCount; ++i) {
        const int n = i + 1;
        glPushMatrix();
        a = float(double(0.95f) * a);
        b = float(double(0.9f) * b);

        // Very loud: every tube's direction comes from the random source, one number a tube.
        if (L > 60)
            d = rand15() % 2 == 0 ? 1 : -1;

        const double rx = (double(0.001f) * n * cosTenth + a2 + a1) * L;
        const double ry = (double(0.002f) * n * sinTenth + a2 + a1) * L;
        glRotatef(float(double(0.005f) * d * n * angle), 0.0f, 0.0f, 1.0f);
        glTranslatef(float(double(0.25f) * rx), float(double(0.16666667f) * ry),
                     float(4 + reachTerm + pull * pull * b));

        glPushMatrix();
        const float scale = float(2.0 * a);
        glScalef(scale, scale, scale);
        glEnable(GL_TEXTURE_2D);
        glVertexPointer(3, GL_FLOAT, 0, boxPositions);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, boxColours);
        glNormalPointer(GL_FLOAT, 0, boxNormals);
        glDrawElements(GL_QUADS, boxVertices, GL_UNSIGNED_INT, boxIndices);

        glPopMatrix();
        glPopMatrix();
        d = -d;
    }
}
