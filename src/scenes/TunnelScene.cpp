// TunnelScene.cpp — a fogged, winding tube seen from inside; loud music makes it writhe.
// The scene draws unlit, yet its update sets the lights and material that the scenes after it inherit, so
// update keeps the exact order of those calls, the repeated ones included; the calls and their values are
// shared with those later scenes (InheritedLighting.h). One call is left out: the shininess of 255 the
// scene was tuned with, past GL's limit of 128, which GL would refuse with an error and ignore. While no more
// than ten whole seconds of a visit have passed it binds nothing and shows whatever textures the scene before
// it left on the two units.
// Constants are the single-precision values the scene was tuned with; the arithmetic is done in double
// precision and stored in single, as everywhere in the scenes.
#include "scenes/TunnelScene.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library textures A and B of each pair.
struct TexturePair {
    int a, b;
};
constexpr TexturePair texturePairs[] = {
    {1, 22}, {1, 5},  {2, 5},  {1, 2},  {1, 3},  {4, 3},  {10, 11}, {11, 13}, {13, 12}, {12, 4},
    {14, 7}, {15, 3}, {16, 2}, {17, 4}, {18, 2}, {19, 4}, {20, 17}, {21, 15}, {0, 5},
};
static_assert(std::size(texturePairs) == 19);
constexpr int modeChoices = 56;

// The fog takes the next pastel hue every five steps of loudness and starts over above 50. Applied in order,
// each step whose threshold L exceeds overrides the ones before.
struct FogStep {
    float above;
    int hue;
};
constexpr FogStep fogSteps[] = {{5.0f, 1},  {10.0f, 2}, {15.0f, 3}, {20.0f, 4}, {25.0f, 5},
                                {30.0f, 6}, {35.0f, 7}, {40.0f, 8}, {45.0f, 9}, {50.0f, 0}};

int fogHue(float L) {
    int hue = 0;
    for (const FogStep &step : fogSteps)
        if (L > step.above)
            hue = step.hue;
    return hue;
}

// How one texture unit is set for a pass: which of the pair, where its coordinates come from, how it
// combines.
enum class Pick { A, B };
constexpr GLenum arrayCoordinates = 0; // generation off: the texture-coordinate array is used
struct UnitSetup {
    Pick texture;
    GLenum generation;
    GLint environment;
};
struct ModeRow {
    int lastMode; // the row holds for mode choices up to this one
    UnitSetup unit0, unit1;
};
constexpr ModeRow outerModes[] = {
    {19, {Pick::B, arrayCoordinates, GL_BLEND}, {Pick::B, arrayCoordinates, GL_MODULATE}},
    {38, {Pick::A, arrayCoordinates, GL_DECAL}, {Pick::B, arrayCoordinates, GL_MODULATE}},
    {55, {Pick::B, arrayCoordinates, GL_DECAL}, {Pick::A, GL_EYE_LINEAR, GL_MODULATE}},
};
constexpr ModeRow innerModes[] = {
    {19, {Pick::A, arrayCoordinates, GL_MODULATE}, {Pick::A, arrayCoordinates, GL_DECAL}},
    {36, {Pick::A, GL_OBJECT_LINEAR, GL_MODULATE}, {Pick::B, GL_OBJECT_LINEAR, GL_DECAL}},
    {55, {Pick::A, GL_OBJECT_LINEAR, GL_BLEND}, {Pick::B, arrayCoordinates, GL_MODULATE}},
};

template <size_t rows> const ModeRow &modeRow(const ModeRow (&table)[rows], int mode) {
    for (const ModeRow &row : table)
        if (mode <= row.lastMode)
            return row;
    return table[rows - 1];
}

// The colour bytes wrap rather than saturate: the low eight bits of a whole, non-negative number.
uint8_t lowByte(double whole) { return uint8_t(uint64_t(std::fmod(whole, 256.0))); }

// The two passes fill the arrays with whole quads; the fullest pass has to fit every array.
constexpr int outerVertices = TunnelScene::ringSegments * TunnelScene::outerDepths * 4;
constexpr int innerVertices = TunnelScene::ringSegments * TunnelScene::innerDepths * 4;
static_assert(outerVertices == 2048 && innerVertices == 1792);
static_assert(outerVertices * 4 <= TunnelScene::arrayCapacity, "colours, 4 bytes a vertex");
static_assert(outerVertices * 3 <= TunnelScene::arrayCapacity, "positions and normals, 3 floats a vertex");
static_assert(outerVertices * 2 <= TunnelScene::arrayCapacity, "texture coordinates, 2 floats a vertex");
static_assert(innerVertices <= outerVertices);
// A point reads the waveform byte at angle index × depth index.
static_assert(TunnelScene::ringSegments * TunnelScene::outerDepths < visSamples);

const GLfloat outerSideNormal[] = {0.0f, 1.0f, 1.0f};
const GLfloat outerFarNormal[] = {1.0f, 0.0f, 1.0f};

} // namespace

// The tube's snake for this frame: D grows with the loudness and the cycle time, N to Q shift the mouth so
// that the tube starts where the viewer is.
struct TunnelScene::Phase {
    double D, N, O, P, Q;
};

TunnelScene::TunnelScene(double duration, ScriptTextureSet *, float, float) : Scene(duration) {}

bool TunnelScene::start(TextureLibrary *library) {
    // Both units textured, unit 1 left active; both client units take a coordinate array.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // Unlit.
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);

    // The ten-second phase starts now.
    startTick = platform::tickCount();

    // Two draws, in this order; nothing is bound here.
    pairChoice = rand15() % int(std::size(texturePairs));
    modeChoice = rand15() % modeChoices;
    textureA = library->texture(texturePairs[pairChoice].a);
    textureB = library->texture(texturePairs[pairChoice].b);
    return true;
}

void TunnelScene::update(float level, winampVisModule *, float gain) {
    // The fog follows the loudness of the frame before.
    const int hue = fogHue(L);

    // Frame state; generation on the active unit (unit 1).
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBlendFunc(GL_ONE, GL_ONE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDisable(GL_NORMALIZE);

    // Empty arrays. The normal array is left as the scenes before set it.
    indexCount = positionCount = colourCount = texCoordCount = 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // Lights and material for the scenes that follow, under the model-view matrix as it is: the identity
    // that Render loads before every frame. The values live in InheritedLighting, where later scenes take
    // them from.
    setTunnelLights();
    setTunnelMaterial();

    // Fog.
    const Rgb &fog = PastelHues[hue];
    const GLfloat fogColour[] = {fog.r, fog.g, fog.b, 0.1f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, 0.03f);

    // Clocks. A cycle that ran over 80 seconds restarts, but this frame still uses the long cycle time.
    const uint32_t now = platform::tickCount();
    cycleTime = now - cycleStart;
    if (cycleTime > 80000u)
        cycleStart = now;
    secondsSinceStart = (platform::tickCount() - startTick) / 1000u;

    // The loudness the next frame's fog and this frame's phase follow.
    L = level * gain;

    // The fog moves away as the music gets louder.
    glFogf(GL_FOG_START, float(40.0 - double(0.5f) * L));
    glFogf(GL_FOG_END, float(50.0 + double(0.5f) * L));
    glEnable(GL_DEPTH_TEST);
}

void TunnelScene::draw(winampVisModule *vis) {
    // The projection is the display's; the outer tube is opaque.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_FOG);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -2.0f);

    // The phase of the snake.
    Phase phase;
    phase.D = double(L) * double(cycleTime) * double(3.3333334e-05f);
    phase.N = 2.0 * std::sin(double(0.037037037f) * phase.D);
    phase.O = std::cos(double(0.07692308f) * phase.D);
    phase.P = 2.0 * std::cos(double(0.030303031f) * phase.D);
    phase.Q = std::sin(double(0.05882353f) * phase.D);
    const uint8_t *waveform = vis->waveformData[0];

    // The outer tube. The counts start from 0 here as well as in update, so that a draw without an
    // update in between cannot run past the arrays.
    buildTubePoints(waveform, phase, false);
    indexCount = positionCount = colourCount = texCoordCount = 0;
    fillOuterPass();

    // Both client units read the one coordinate array.
    handTexCoords();
    setOuterTextureUnits();

    // Opaque, depth-tested, fogged.
    glDisable(GL_BLEND);
    drawPass();

    // The inner tube overwrites the first depths of the point table.
    buildTubePoints(waveform, phase, true);

    // The texture scrolls around the tube with the cycle time and along it with the phase.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_FOG);
    indexCount = positionCount = colourCount = texCoordCount = 0;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    fillInnerPass(double(0.004166667f) * cycleTime, double(0.005f) * phase.D);

    handTexCoords();
    setInnerTextureUnits();

    // Added onto the outer tube with update's blend function (GL_ONE, GL_ONE).
    drawPass();

    glPopMatrix();
    glDisable(GL_FOG);
}

void TunnelScene::buildTubePoints(const uint8_t *waveform, const Phase &phase, bool inner) {
    const int depths = inner ? innerDepths : outerDepths;
    const double radius = inner ? 2.0 : 3.0;
    for (int a = 0; a <= ringSegments; ++a) {
        const double theta = a * double(angleStep);
        for (int d = 0; d <= depths; ++d) {
            const double S = 2 * d + phase.D;
            const double U = radius - double(0.083333336f) * d;
            // Loud samples (167 and up) swell the ring a little.
            const int k = (3 * int(waveform[a * d])) / 500;
            const double x = 2.0 * std::sin(double(0.037037037f) * S) + std::cos(double(0.07692308f) * S) +
                             U * std::cos(theta) - phase.N - phase.O;
            const double y = double(2.5f) * std::cos(double(0.030303031f) * S) +
                             std::sin(double(0.05882353f) * S) + U * std::sin(theta) - phase.P - phase.Q;
            float *point = tubePoints[a][d];
            if (inner) {
                point[0] = float(x * (1.0 + double(0.005f) * std::sin(k)));
                point[1] = float(y * (1.0 + double(0.005f) * std::cos(k)));
            } else {
                const double m = 1.0 + double(0.0033333334f) * std::sin(k);
                point[0] = float(x * m);
                point[1] = float(y * m);
            }
            point[2] = float(-1.5 * d);
        }
    }
}

void TunnelScene::scaledNormal(const float point[3], float normal[3]) {
    const double sum = double(point[0]) + point[1] + point[2];
    const double divisor = sum * sum;
    bool finite = divisor != 0.0;
    for (int i = 0; i < 3 && finite; ++i) {
        normal[i] = float(point[i] / divisor);
        finite = std::isfinite(normal[i]);
    }
    if (!finite)
        normal[0] = normal[1] = normal[2] = 0.0f;
}

void TunnelScene::appendVertex(const float point[3], const float normal[3], double s, double t,
                               const uint8_t colour[4]) {
    indices[indexCount++] = uint32_t(positionCount / 3);
    for (int i = 0; i < 3; ++i) {
        positions[positionCount + i] = point[i];
        normals[positionCount + i] = normal[i];
    }
    positionCount += 3;
    for (int i = 0; i < 4; ++i)
        colours[colourCount++] = colour[i];
    texCoords[texCoordCount++] = float(s);
    texCoords[texCoordCount++] = float(t);
}

void TunnelScene::fillOuterPass() {
    const double q = double(0.05f) * L;
    const double c = std::floor(q * q);
    const uint8_t colour[4] = {lowByte(10 * c), lowByte(20 * c), 255, 255};
    // Only a cycle time of 100 seconds or more (the first frame of a visit) shifts the coordinates.
    const double millions = cycleTime / 1000000u;
    const double hundredThousands = cycleTime / 100000u;
    for (int d = 0; d < outerDepths; ++d)
        for (int a = 0; a < ringSegments; ++a) {
            float normal0[3];
            scaledNormal(tubePoints[a][d], normal0);
            appendVertex(tubePoints[a][d], normal0, (a - 1) / 16.0 + millions, d / 64.0 + millions, colour);
            appendVertex(tubePoints[a + 1][d], outerSideNormal, a / 16.0 + hundredThousands,
                         d / 64.0 + hundredThousands, colour);
            appendVertex(tubePoints[a + 1][d + 1], outerFarNormal, a / 16.0 + hundredThousands,
                         (d + 1) / 64.0 + hundredThousands, colour);
            appendVertex(tubePoints[a][d + 1], outerFarNormal, (a - 1) / 16.0 + hundredThousands,
                         (d + 1) / 64.0 + hundredThousands, colour);
        }
}

void TunnelScene::fillInnerPass(double V, double W) {
    for (int d = 0; d < innerDepths; ++d)
        for (int a = 0; a < ringSegments; ++a) {
            // Brighter and more transparent around the ring; the grey wraps after a = 12.
            const uint8_t grey = lowByte(20 * a);
            const uint8_t colour[4] = {grey, grey, grey, uint8_t(255 - 10 * a)};
            const float *corners[4] = {tubePoints[a][d], tubePoints[a + 1][d], tubePoints[a + 1][d + 1],
                                       tubePoints[a][d + 1]};
            const double s[4] = {(a - 1 + V) / 16.0, (a + V) / 16.0, (a + V) / 16.0, (a - 1 + V) / 16.0};
            const double t[4] = {d / 64.0 - W, d / 64.0 - W, (d + 1) / 64.0 - W, (d + 1) / 64.0 - W};
            for (int corner = 0; corner < 4; ++corner) {
                float normal[3];
                scaledNormal(corners[corner], normal);
                appendVertex(corners[corner], normal, s[corner], t[corner], colour);
            }
        }
}

void TunnelScene::handTexCoords() {
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
}

namespace {

void setUnit(const Multitexture &multitexture, GLenum unit, const UnitSetup &setup, GLuint texture) {
    multitexture.activeTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (setup.generation == arrayCoordinates) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    } else {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GLint(setup.generation));
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GLint(setup.generation));
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, setup.environment);
}

} // namespace

void TunnelScene::setOuterTextureUnits() {
    if (secondsSinceStart <= 10) {
        // The active unit (unit 1) only; the textures the scene before left stay bound on both units.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    const ModeRow &row = modeRow(outerModes, modeChoice);
    setUnit(multitexture, GL_TEXTURE0_ARB, row.unit0, row.unit0.texture == Pick::A ? textureA : textureB);
    setUnit(multitexture, GL_TEXTURE1_ARB, row.unit1, row.unit1.texture == Pick::A ? textureA : textureB);
}

void TunnelScene::setInnerTextureUnits() {
    if (secondsSinceStart <= 10) {
        // Generation stays off on the active unit; the inherited textures stay.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        return;
    }
    const ModeRow &row = modeRow(innerModes, modeChoice);
    setUnit(multitexture, GL_TEXTURE0_ARB, row.unit0, row.unit0.texture == Pick::A ? textureA : textureB);
    setUnit(multitexture, GL_TEXTURE1_ARB, row.unit1, row.unit1.texture == Pick::A ? textureA : textureB);
}

void TunnelScene::drawPass() {
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawElements(GL_QUADS, indexCount, GL_UNSIGNED_INT, indices);
}
