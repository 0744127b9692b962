// TileSpiralScene.cpp — ten arms of translucent tiles, 36 degrees apart, streaming towards the viewer. Each
// arm is 31 rings; a ring is a stack of tiles, one more for every seven steps of loudness and none in
// silence. The arms spread with the square of the loudness, sway with the oscillator and turn with the spin;
// the ring the highlight counter names is drawn larger in a hue of its own, and every ring before it
// tumbles about the space diagonal. Tiles are blended additively (the blend function in force,
// GL_SRC_ALPHA, GL_ONE) with no depth test, their opacity rising with the loudness.
//
// Relies on: the blend function the scenes before it leave, (GL_SRC_ALPHA, GL_ONE) in ring order. Sets for
// itself: the lighting reset and both texture-coordinate arrays at start; at draw the clear, both texture
// units, blending on and the depth test off. Leaves for later scenes: the depth test off, unit 1 active, the
// model-view matrix turned by the spin, the vertex, colour and texture-coordinate arrays on the tile's arrays
// (which live in the object), and the normal array off with the current normal at (0, 0, 1). The pulse's
// direction, spin and swing, the tint and the highlight counter carry over from one visit to the next.
//
// The constructor takes 2,916 random numbers, six for each of 486 records of a table that nothing ever
// reads: every later start picks its textures from the sequence those draws leave, so the draws are made
// and the table itself is not kept.
//
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision and the results handed to GL in single.
#include "scenes/TileSpiralScene.h"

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
    {0, 4},  {1, 0},  {0, 2},  {1, 4},  {2, 2},  {4, 1},  {9, 6},  {11, 6},
    {13, 6}, {12, 6}, {14, 6}, {15, 6}, {16, 6}, {17, 6}, {18, 6},
};
static_assert(std::size(texturePairs) == 15);
constexpr int modeChoices = 30;
constexpr int firstEyeLinearMode = 16; // unit 0 generates its coordinates from here on

// The tint takes the next pastel hue every five steps of loudness and starts over above 50. Applied in
// order, each step whose threshold the loudness exceeds overrides the ones before; at 5 and below none
// applies and the tint stays what it was.
struct TintStep {
    float above;
    int hue;
};
constexpr TintStep tintSteps[] = {{5.0f, 1},  {10.0f, 2}, {15.0f, 3}, {20.0f, 4}, {25.0f, 5},
                                  {30.0f, 6}, {35.0f, 7}, {40.0f, 8}, {45.0f, 9}, {50.0f, 0}};

double squared(double x) { return x * x; }

} // namespace

TileSpiralScene::TileSpiralScene(double duration, float, float) : Scene(duration) {
    for (int i = 0; i < constructionDraws; ++i)
        rand15();
}

bool TileSpiralScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();

    // Two draws, pair first.
    pairChoice = rand15() % int(std::size(texturePairs));
    modeChoice = rand15() % modeChoices;

    textureA = library->texture(texturePairs[pairChoice].a);
    textureB = library->texture(texturePairs[pairChoice].b);
    return true;
}

void TileSpiralScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);

    // Below a loudness of 30 the highlight stands still.
    highlightCounter += int(pulse.loudness) / 30;
    if (highlightCounter >= highlightEnd)
        highlightCounter = 0;
}

void TileSpiralScene::draw(winampVisModule *) {
    // 1. A fresh picture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);

    // 2, 3. Texture units, then the tile's arrays.
    setTextureUnits();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    tile.pointArrays(multitexture);

    // 4. The whole figure turns with the spin; this rotation stays on the matrix after the draw.
    glRotatef(pulse.spin, 0.0f, 0.0f, 1.0f);

    // 5. The tint follows the loudness in steps of five.
    updateTint();

    // 6. Ten arms of 31 rings.
    glPushMatrix();
    const double tilesPerRing = double(pulse.loudness) * double(0.14285715f);
    for (int a = 0; a < arms; ++a)
        for (int i = 0; i < rings; ++i)
            for (int k = 0; k < tilesPerRing; ++k)
                drawTile(a, i, k);

    // 7.
    glPopMatrix();
}

void TileSpiralScene::setTextureUnits() {
    const bool eyeLinear = modeChoice >= firstEyeLinearMode;
    setTileUnit(multitexture, GL_TEXTURE0_ARB, textureA,
                eyeLinear ? TileUnit{GL_EYE_LINEAR, true, GL_MODULATE} : TileUnit{0, false, GL_MODULATE});
    setTileUnit(multitexture, GL_TEXTURE1_ARB, textureB, TileUnit{0, false, GL_MODULATE});
}

void TileSpiralScene::updateTint() {
    for (const TintStep &step : tintSteps)
        if (pulse.loudness > step.above)
            tintIndex = step.hue;
}

void TileSpiralScene::drawTile(int a, int i, int k) {
    const double L = pulse.loudness;
    const double spin = pulse.spin;
    const double swing = pulse.swing;
    const double E = (a < 6 ? 1.0 : -1.0) * L; // arms 6 to 9 sway the other way
    const double p = squared(double(0.0033333334f) * L) * double(0.8f) * i;
    const double m = 50 + k;
    const double theta = double(0.314f) * 2 * a;
    const double pi = double(3.14f);

    // 1, 2. Out along the arm, swaying.
    glPushMatrix();
    glRotatef(float(i * k), 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, float(double(0.1f) * L - 150));
    glTranslatef(
        float(double(0.5f) + double(0.002f) * E * i * std::cos(pi * i * swing / m + double(0.5f) * swing)),
        float(double(0.5f) + double(0.005f) * E * i * std::sin(pi * i / m + double(0.001f) * spin + swing)),
        float(40 + double(0.00066666666f) * E * i * (pi * i / m - double(0.001f) * spin)));

    // 3. The highlighted ring in its own hue and larger; the rest in the tint.
    const double alpha = double(0.025f) * L;
    double x = 0.0;
    if (i == highlightCounter) {
        tile.setColour(PastelHues[highlightCounter % 12], float(alpha));
        x = double(0.05f) * L;
    } else {
        tile.setColour(PastelHues[tintIndex], float(alpha));
    }

    // 4. Spread from the axis; the rings before the highlighted one tumble.
    glPushMatrix();
    glRotatef(float(L), 0.0f, 0.0f, 1.0f);
    glTranslatef(float(p * std::cos(theta)), float(p * std::sin(theta)),
                 float((i + k) * (2 + double(0.016666668f) * L) + double(0.025f) * L + i));
    glScalef(float(double(0.5f) + x), float(double(0.5f) + x), 0.7f);
    glRotatef(float(-double(0.025f) * i * spin), 0.0f, 0.0f, 1.0f);
    if (i < highlightCounter)
        glRotatef(pulse.spin, 1.0f, 1.0f, 1.0f);

    // 5, 6.
    tile.draw();
    glPopMatrix();
    glPopMatrix();
}
