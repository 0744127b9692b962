// BoxFanScene.cpp — ten boxes fanned about the vertical axis, each turned a tenth of the spin further than
// the one before, the fan tumbling about (1, 1, 1) and circling once every 2π seconds of its own clock.
// In silence the boxes are cubes of half-edge 1 twenty units out, tinted PastelHues[1]; loud music brings
// the fan 6 units closer and stretches it up to 13.7 times wider and taller, so that it overfills the screen.
// Relies on: the director's identity model-view matrix. Sets for itself: lighting and fog off (the common
// reset in start), additive blending at the vertex alpha of 0.4, depth test off, and both texture units
// with their textures. Leaves for later scenes: the depth test off with GL_LEQUAL, the clear colour
// (0, 0, 0, 0.5), both units' generation and environment modes with unit 1 active, and the vertex, colour
// and texture-coordinate arrays enabled on data that stays alive (the object's arrays and the level cube's
// static texture-corner table).
// Three departures from the plain algorithm, all for the scenes that follow: the box arrays live in the
// object rather than on the stack of drawLevelBox, since the arrays stay enabled after the draw; the normal
// array, left enabled by earlier scenes on whatever data they pointed it at, is switched off before the
// boxes are drawn (the boxes are unlit and have no normals of their own); and GL_TEXTURE_2D is enabled on
// both units the boxes sample rather than only on the unit active when the draw begins.
// spin, swing, direction and the range carry over between visits; start restarts the seconds, the fade and
// the scene clock, so the orbit starts again from (0, 1).
#include "scenes/BoxFanScene.h"

#include "platform/platform.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// TextureLibrary indices of textures A (unit 0) and B (unit 1), by pair choice.
struct TexturePair {
    int a, b;
};
constexpr TexturePair texturePairs[] = {
    {5, 6}, {3, 1}, {6, 2}, {5, 3}, {6, 4}, {3, 0}, {3, 10}, {6, 11}, {3, 12}, {6, 13},
};
static_assert(std::size(texturePairs) == 10);
constexpr int modeChoices = 20;
constexpr int firstObjectLinearMode = 11;

constexpr float boxAlpha = 0.4f;

// One texture unit for this run: its texture on, and its coordinates either from the box's array (generation
// off, its mode left at sphere mapping) or generated object-linear from the box's x and y with the default
// planes. Blending on and the depth test off after each unit, as the scene was tuned.
void setUnit(const Multitexture &multitexture, GLenum unit, GLuint texture, bool objectLinear,
             GLint environment) {
    multitexture.activeTexture(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (objectLinear) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

} // namespace

BoxFanScene::BoxFanScene(double duration, float width, float height)
    : Scene(duration), width(width), height(height) {
    for (int v = 0; v < vertexCount; ++v)
        indices[v] = uint32_t(v);
}

bool BoxFanScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse(true);

    // Two draws, in this order.
    pairChoice = rand15() % int(std::size(texturePairs));
    modeChoice = rand15() % modeChoices;

    textureA = library->texture(texturePairs[pairChoice].a);
    textureB = library->texture(texturePairs[pairChoice].b);
    return true;
}

void BoxFanScene::update(float level, winampVisModule *, float gain) {
    // Fade, by the seconds of the update before.
    pulse.fade = float(pulse.fade + (pulse.seconds < 16 ? double(0.1f) : -double(0.1f)));

    const uint32_t now = platform::tickCount();
    const float L = level * gain;
    pulse.loudness = L;
    pulse.seconds = (now - pulse.startTick) / 1000u;

    range.take(L);

    // One degree a frame, plus a level-squared part that rocks with the oscillator's direction.
    const double speed = double(0.025f) * L;
    pulse.spin = float(pulse.spin + speed * speed * pulse.direction + 1.0);

    // The oscillator, turned back at a band that widens with the loudness.
    pulse.swing = float(pulse.swing + pulse.direction * double(0.01f));
    if (double(0.09375f) * L < pulse.swing)
        pulse.direction = -1;
    if (-double(0.09375f) * L > pulse.swing)
        pulse.direction = 1;

    pulse.stepClock();
}

void BoxFanScene::draw(winampVisModule *) {
    const float L = pulse.loudness;
    const float S = pulse.spin;

    gluLookAt(0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    // Additive and undepth-tested; the blend function is set twice, as the scene was tuned.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    // The fan comes closer with the loudness: 20 units out in silence.
    glTranslatef(0.0f, 0.0f, float(double(0.05f) * L - 20.0));

    // Unit 1 stays active.
    const bool objectLinear = modeChoice >= firstObjectLinearMode;
    setUnit(multitexture, GL_TEXTURE0_ARB, textureA, objectLinear, objectLinear ? GL_DECAL : GL_MODULATE);
    setUnit(multitexture, GL_TEXTURE1_ARB, textureB, objectLinear, objectLinear ? GL_BLEND : GL_MODULATE);

    // The orbit: once round every 2π seconds of the scene's clock.
    glPushMatrix();
    const double t = pulse.clockTotal;
    glTranslatef(float(std::sin(t)), float(std::cos(t)), 0.0f);

    // Wider and taller with the loudness; the tumble about the space diagonal.
    glPushMatrix();
    const float stretch = float(1.0 + double(0.1f) * L);
    glScalef(stretch, stretch, 1.0f);
    glRotatef(S, 1.0f, 1.0f, 1.0f);

    // The fan: box k turned k tenths of the spin about the vertical axis.
    glPushMatrix();
    for (int k = 0; k < fanBoxes; ++k) {
        glPushMatrix();
        glRotatef(float(k * double(S) * double(0.1f)), 0.0f, 1.0f, 0.0f);
        drawLevelBox(0.0f);
        glPopMatrix();
    }
    glPopMatrix();
    glPopMatrix();
    glPopMatrix();
}

void BoxFanScene::drawLevelBox(float grow) {
    // The band of the loudness in the range update has already widened with it.
    const Rgb &hue = PastelHues[range.band(pulse.loudness)];

    glPushMatrix();
    const float scale = float(1.0 + grow);
    glScalef(scale, scale, scale);

    // The level cube's corners, wider and taller with the loudness; z stays at ±1.
    const float side = float(1.0 + double(0.016666668f) * pulse.loudness);
    for (int v = 0; v < vertexCount; ++v) {
        positions[v][0] = LevelCube::cubeCorners[v][0] * side;
        positions[v][1] = LevelCube::cubeCorners[v][1] * side;
        positions[v][2] = LevelCube::cubeCorners[v][2];
        colours[v][0] = hue.r;
        colours[v][1] = hue.g;
        colours[v][2] = hue.b;
        colours[v][3] = boxAlpha;
    }

    // Both units take the level cube's texture corners, 0 and 1 as they stand.
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, LevelCube::textureCorners);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, LevelCube::textureCorners);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawElements(GL_QUADS, vertexCount, GL_UNSIGNED_INT, indices);

    glPopMatrix();
}
