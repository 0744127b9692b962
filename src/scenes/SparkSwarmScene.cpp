// SparkSwarmScene.cpp — layers of small textured squares (sparks), one for each unit of loudness begun,
// seen from a camera that backs away as the music gets louder. Each layer holds two clusters: cluster A
// shifted off the axis and pushed back two units per layer, cluster B thirty units further; in each, four
// sparks at the corners of a rectangle that widens with the loudness, one at the centre and eight scattered
// by fresh random numbers. Every spark's colour takes random channels, so even a steady level flickers;
// 54 random numbers a layer, in the order the sparks are drawn.
//
// Relies on: the director's clear and identity model-view matrix, and GL's default object planes (unit 0's
// s and t follow the spark's x and y). Sets for itself: lighting and fog off and both texture-coordinate
// arrays off (in start); the camera, blending with (GL_SRC_ALPHA, GL_ONE), the clear colour and depth, the
// depth function, and both texture units (in draw). Unit 1 sphere-maps its picture from the sparks' normal,
// which the sparks never send: so that the picture is the same however the scene is reached, draw takes
// the current normal and normalisation from the one shared place (InheritedLighting.h), since the scene
// before it in ring order leaves the current normal undefined after its array draws.
// Leaves for later scenes: the clear colour (0, 0, 0, 0.5), the depth function GL_LEQUAL, the depth test
// off, blending on, GL_TEXTURE_2D and generation on both units (object linear and modulate on unit 0, sphere
// map and decal on unit 1), unit 1 active and client-active, the coordinate arrays off, normalisation on,
// the current normal (0, 0, 1) and the colour of the last spark. The pulse's direction, spin and swing
// carry over between visits; nothing of the swarm does. Modes 6 and 7 keep the previous run's textures: at
// the scene's first run those are GL's default texture, and the sparks draw untextured.
//
// Two departures, neither visible at any loudness the music and the gain keys can reach in practice: a
// loudness that is not a finite number (a gain grown without bound) draws no layers, where the swarm's loop
// would never end; and every colour value is reduced to its low byte without converting an out-of-range
// number to an integer. Constants are the single-precision values the scene was tuned with, except 0.785,
// which is double; the arithmetic on them is done in double precision and the results handed to GL in
// single.
#include "scenes/SparkSwarmScene.h"

#include "render/GeneratedTextureUnit.h"
#include "render/InheritedLighting.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Library textures of units 1 and 0 for modes 0 to 5; modes 6 and 7 keep the pair they find.
struct TexturePair {
    int overlay, base;
};
constexpr TexturePair texturePairs[] = {{0, 4}, {1, 0}, {0, 2}, {1, 4}, {2, 2}, {4, 1}};
static_assert(std::size(texturePairs) == 6);
constexpr int modeChoices = 8;

constexpr GLubyte sparkAlpha = 60;

// The low byte of a colour value's whole part, as GL takes an integer passed as an unsigned byte; a value
// too large for any integer keeps its low byte, and one that is not finite gives 0.
GLubyte lowByte(double value) {
    if (!std::isfinite(value))
        return 0;
    double low = std::fmod(std::trunc(value), 256.0);
    if (low < 0)
        low += 256.0;
    return GLubyte(low);
}

GLubyte randomChannel() { return GLubyte(rand15() % 255); }

// A random angle in radians, a whole number from 0 to 255.
double randomAngle() { return double(rand15() % 256); }

// A square of side 1 in the plane z = 0, centred on the origin; generation overrides its coordinates.
void drawSpark() {
    glPushMatrix();
    glScalef(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
    glPopMatrix();
}

void drawSparkAt(double x, double y, double z) {
    glPushMatrix();
    glTranslatef(float(x), float(y), float(z));
    drawSpark();
    glPopMatrix();
}

} // namespace

SparkSwarmScene::SparkSwarmScene(double duration, float, float) : Scene(duration) {}

bool SparkSwarmScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse();

    mode = rand15() % modeChoices;
    rand15(); // drawn and not used
    if (mode < int(std::size(texturePairs))) {
        overlayTexture = library->texture(texturePairs[mode].overlay);
        baseTexture = library->texture(texturePairs[mode].base);
    }
    return true;
}

void SparkSwarmScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
}

uint64_t SparkSwarmScene::layerCount(float loudness) {
    if (!(loudness > 0.0f) || !std::isfinite(loudness))
        return 0;
    // Beyond 2^53 layers (a gain past 10^13) a layer's number would no longer be exact; hold the count there.
    return uint64_t(std::min(std::ceil(double(loudness)), 9007199254740992.0));
}

void SparkSwarmScene::draw(winampVisModule *) {
    const double L = pulse.loudness;

    // 1. The camera backs away with the loudness.
    gluLookAt(0, 0, double(0.05f) * L + 2, 0, 0, 0, 0, 1, 0);

    // 2.
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    // 3.
    setTextureUnits();
    // Unit 1's sphere map reads the current normal through the sparks' half scale (see the file note).
    inheritNormalisation();
    setCurrentNormalAlongZ();

    // 4, 5.
    glPushMatrix();
    const uint64_t layers = layerCount(pulse.loudness);
    for (uint64_t c = 0; c < layers; ++c) {
        drawClusterA(double(c), L);
        drawClusterB(double(c), L);
    }
    glPopMatrix();
}

void SparkSwarmScene::setTextureUnits() {
    setGeneratedUnit(multitexture, GL_TEXTURE0_ARB, baseTexture, GL_OBJECT_LINEAR, GL_MODULATE);

    // Unit 1 decals its picture over unit 0's; it stays active.
    setGeneratedUnit(multitexture, GL_TEXTURE1_ARB, overlayTexture, GL_SPHERE_MAP, GL_DECAL);
}

void SparkSwarmScene::drawClusterA(double c, double L) {
    const double wide = double(0.05f) * L + 3;
    glPushMatrix();
    glTranslatef(float(double(0.025f) * L * std::sin(c)), float(double(0.025f) * L * std::cos(c)),
                 float(-2 * c));
    glRotatef(float(double(0.5f) * c * L), 0.0f, 0.0f, 1.0f);

    // The first corner, turned with the loudness; green takes the first number, red the second.
    glPushMatrix();
    glRotatef(float(L + 1), 0.0f, 0.0f, 1.0f);
    glTranslatef(float(wide), 2.0f, float(double(0.1f) * L - 5));
    const GLubyte green = randomChannel();
    const GLubyte red = randomChannel();
    glColor4ub(red, green, lowByte(double(0.5f) * L + 63), sparkAlpha);
    drawSpark();
    glPopMatrix();

    // The other three corners, in the same colour.
    drawSparkAt(-3 - double(0.05f) * L, 2, double(0.1f) * L - 10);
    drawSparkAt(-3 - double(0.05f) * L, -2, double(0.1f) * L - 10);
    drawSparkAt(wide, -2, double(0.1f) * L - 20);

    // The centre, further back with every layer.
    const GLubyte violet = lowByte(double(0.5f) * L + 128);
    glColor4ub(violet, 0, randomChannel(), sparkAlpha);
    glPushMatrix();
    glRotatef(float(2 * L), 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, float(double(0.1f) * L - 15 - c));
    drawSpark();
    glPopMatrix();

    // Eight scattered round a ring that widens with the loudness: the colour's number, then x's, then y's.
    for (int i = 1; i <= 8; ++i) {
        const double theta = 0.785 * i;
        glPushMatrix();
        glColor4ub(violet, 0, randomChannel(), sparkAlpha);
        const double x = 3 * std::sin(randomAngle()) + 2 * double(0.025f) * L * std::cos(theta);
        const double y = 2 * (std::sin(randomAngle()) + L * double(0.016666668f) * std::sin(theta));
        glTranslatef(float(x), float(y), float(-3 - double(0.025f) * L));
        drawSpark();
        glPopMatrix();
    }
    glPopMatrix();
}

void SparkSwarmScene::drawClusterB(double c, double L) {
    const double wide = double(0.05f) * L + 3;
    const double depth = double(0.2f) * L - 20;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -30.0f);
    glRotatef(float(double(0.5f) * c * L), 0.0f, 0.0f, 1.0f);

    // The first corner; green takes the first number, red the second, blue the whole part of L plus 63.
    glPushMatrix();
    glTranslatef(float(wide), 2.0f, float(depth));
    const GLubyte green = randomChannel();
    const GLubyte red = randomChannel();
    const double whole = std::trunc(L);
    glColor4ub(red, green, lowByte(whole + 63), sparkAlpha);
    drawSpark();
    glPopMatrix();

    // The other three corners, in the same colour.
    drawSparkAt(-3 - double(0.05f) * L, 2, depth);
    drawSparkAt(-3 - double(0.05f) * L, -2, depth);
    drawSparkAt(wide, -2, depth);

    // The centre, half the whole part of L over 128.
    glColor4ub(lowByte(std::floor(whole / 2) + 128), 0, randomChannel(), sparkAlpha);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, float(double(0.1f) * L - 20 - c));
    drawSpark();
    glPopMatrix();

    // Eight scattered, turned with the loudness: x's number, then y's, then the colour's.
    const GLubyte violet = lowByte(double(0.5f) * L + 128);
    for (int i = 1; i <= 8; ++i) {
        const double theta = 0.785 * i;
        glPushMatrix();
        const double x = 3 * std::sin(randomAngle()) + 2 * double(0.05f) * L * std::cos(theta);
        const double y = 2 * (std::sin(randomAngle()) + L * double(0.033333335f) * std::sin(theta));
        glRotatef(float(2 * L), 0.0f, 0.0f, 1.0f);
        glTranslatef(float(x), float(y), float(-3 - double(0.025f) * L));
        glColor4ub(violet, 0, randomChannel(), sparkAlpha);
        drawSpark();
        glPopMatrix();
    }
    glPopMatrix();
}
