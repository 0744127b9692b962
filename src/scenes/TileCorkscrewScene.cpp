// TileCorkscrewScene.cpp — a swarm of small textured tiles seen from 98 units in front of the origin. Every
// whole unit of loudness adds a layer of 26 tiles (so a loudness of 0.5 still draws one, and silence
// none): two clusters, each four tiles at the corners of a rectangle that widens with the loudness, one in
// the middle and a ring of eight. The layers follow a corkscrew whose pitch comes from the oscillator, each
// turned by half the loudness more than the one before. Every tile draws its colour afresh from the
// pastel hues (twenty random numbers a layer), so the swarm flickers even at a steady level. Tiles are
// blended additively (the blend function in force, GL_SRC_ALPHA, GL_ONE) with no depth test.
//
// Relies on: the director's clear and identity model-view matrix, and the blend function the scenes before it
// leave, (GL_SRC_ALPHA, GL_ONE) in ring order. Sets for itself: the lighting reset and both
// texture-coordinate arrays at start; at draw the camera, both texture units, blending on and the depth test
// off. Leaves for later scenes: the depth test off, unit 1 active with its generation and environment as the
// mode set them, the camera on the model-view matrix, the vertex, colour and texture-coordinate arrays on the
// tile's arrays (which live in the object), and the normal array off with the current normal at (0, 0, 1).
// The pulse's direction, spin and swing carry over between visits.
//
// Constants are the single-precision values the scene was tuned with, except 0.785, which is double; the
// arithmetic on them is done in double precision and the results handed to GL in single.
#include "scenes/TileCorkscrewScene.h"

#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library textures A (unit 0) and B (unit 1), by pair choice.
struct TexturePair {
    int a, b;
};
constexpr TexturePair texturePairs[] = {
    {5, 6},  {3, 1},  {6, 2},  {5, 3},  {6, 4},  {3, 0},  {5, 10}, {6, 11},
    {5, 12}, {6, 13}, {14, 6}, {15, 6}, {16, 6}, {17, 6}, {18, 6}, {19, 6},
};
static_assert(std::size(texturePairs) == 16);
constexpr int modeChoices = 30;
constexpr int firstSphereMapMode = 16; // unit 0 takes the tile's coordinates from here on

constexpr int colourChoices = 11; // PastelHues 0 to 10; 11 is never drawn
constexpr int ringTiles = 8;
constexpr double ringStep = 0.785; // about π/4

} // namespace

TileCorkscrewScene::TileCorkscrewScene(double duration, float, float) : Scene(duration) {}

bool TileCorkscrewScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();

    // Two draws, pair first.
    pairChoice = rand15() % int(std::size(texturePairs));
    modeChoice = rand15() % modeChoices;

    textureA = library->texture(texturePairs[pairChoice].a);
    textureB = library->texture(texturePairs[pairChoice].b);
    return true;
}

void TileCorkscrewScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
}

void TileCorkscrewScene::draw(winampVisModule *) {
    // 1. The camera, on the director's identity.
    gluLookAt(0.0, 0.0, -98.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    // 2. Texture units; the director has cleared.
    setTextureUnits();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    // 3.
    tile.pointArrays(multitexture);

    // 4, 5. One layer for each whole unit of loudness begun.
    glPushMatrix();
    const float L = pulse.loudness;
    if (L > 0)
        for (int n = 0; float(n) < L; ++n)
            drawLayer(n);
    glPopMatrix();
}

void TileCorkscrewScene::setTextureUnits() {
    if (modeChoice < firstSphereMapMode) {
        setTileUnit(multitexture, GL_TEXTURE0_ARB, textureA, TileUnit{GL_EYE_LINEAR, true, GL_MODULATE});
        setTileUnit(multitexture, GL_TEXTURE1_ARB, textureB, TileUnit{GL_EYE_LINEAR, false, GL_DECAL});
    } else {
        setTileUnit(multitexture, GL_TEXTURE0_ARB, textureA, TileUnit{GL_SPHERE_MAP, false, GL_MODULATE});
        setTileUnit(multitexture, GL_TEXTURE1_ARB, textureB, TileUnit{GL_OBJECT_LINEAR, true, GL_BLEND});
    }
}

void TileCorkscrewScene::drawLayer(int n) {
    drawClusterA(n);
    drawClusterB(n);
}

void TileCorkscrewScene::drawClusterA(int n) {
    const double L = pulse.loudness;
    const double a = n * double(pulse.swing);
    const double h = double(0.025f) * L;
    const double wide = double(0.05f) * L + 3;
    glPushMatrix();
    glTranslatef(float(h * std::sin(a)), float(h * std::cos(a)), float(-2 * a));
    glRotatef(float(double(0.5f) * n * L), 0.0f, 0.0f, 1.0f);

    // 1. The first corner, turned with the loudness.
    glPushMatrix();
    glRotatef(float(L + 1), 0.0f, 0.0f, 1.0f);
    glTranslatef(float(wide), 2.0f, float(double(0.1f) * L - 5));
    takeColour();
    drawTile();
    glPopMatrix();

    // 2. The other three corners, in the same colour.
    drawTileAt(-wide, 2, double(0.1f) * L - 10);
    drawTileAt(-wide, -2, double(0.1f) * L - 10);
    drawTileAt(wide, -2, double(0.1f) * L - 20);

    // 3. The centre.
    takeColour();
    glPushMatrix();
    glRotatef(float(2 * L), 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, float(double(0.1f) * L - 15 - n));
    drawTile();
    glPopMatrix();

    // 4. The ring: each tile's colour index, taken as an angle, also shifts it.
    for (int j = 1; j <= ringTiles; ++j) {
        const double theta = ringStep * j;
        glPushMatrix();
        glRotatef(float(2 * L), 0.0f, 0.0f, 1.0f);
        const int c = takeColour();
        glTranslatef(float(2 * double(0.025f) * L * std::cos(theta) + 3 * std::sin(c)),
                     float(2 * (std::sin(c) + double(0.016666668f) * L * std::sin(theta))),
                     float(-3 - double(0.025f) * L));
        drawTile();
        glPopMatrix();
    }

    // 5.
    glPopMatrix();
}

void TileCorkscrewScene::drawClusterB(int n) {
    const double L = pulse.loudness;
    const double wide = double(0.05f) * L + 3;
    const double depth = double(0.2f) * L - 20;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -30.0f);
    glRotatef(float(double(0.5f) * n * L), 0.0f, 0.0f, 1.0f);

    // 1, 2. Four corners in one colour.
    takeColour();
    drawTileAt(wide, 2, depth);
    drawTileAt(-wide, 2, depth);
    drawTileAt(-wide, -2, depth);
    drawTileAt(wide, -2, depth);

    // 3. The centre, whose colour index also shifts the whole ring.
    const int c4 = takeColour();
    drawTileAt(0, 0, double(0.1f) * L - 20 - n);

    // 4. The ring.
    const double ox = 3 * std::sin(2 * c4);
    const double oy = 2 * std::sin(2 * c4);
    for (int j = 1; j <= ringTiles; ++j) {
        const double theta = ringStep * j;
        glPushMatrix();
        glRotatef(float(2 * L), 0.0f, 0.0f, 1.0f);
        glTranslatef(float(2 * double(0.05f) * L * std::cos(theta) + ox),
                     float(2 * double(0.033333335f) * L * std::sin(theta) + oy),
                     float(-3 - double(0.025f) * L));
        takeColour();
        drawTile();
        glPopMatrix();
    }

    // 5.
    glPopMatrix();
}

int TileCorkscrewScene::takeColour() {
    const int c = rand15() % colourChoices;
    tile.setColour(PastelHues[c], 1.0f);
    return c;
}

void TileCorkscrewScene::drawTile() {
    glPushMatrix();
    glScalef(0.5f, 0.5f, 0.5f);
    tile.draw();
    glPopMatrix();
}

void TileCorkscrewScene::drawTileAt(double x, double y, double z) {
    glPushMatrix();
    glTranslatef(float(x), float(y), float(z));
    drawTile();
    glPopMatrix();
}
