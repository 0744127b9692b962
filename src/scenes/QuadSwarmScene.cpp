// QuadSwarmScene.cpp — a textured square turns slowly 1.5 units in front of the viewer; behind it fifty
// squares sweep along a looping path, each turned and stretched by its own phase. The pulse's spin drives all
// of the motion and rises only with the square of the loudness, so silence holds the picture still; the swarm
// grows by (loudness / 60)² + 1, twice its size at 60. Every square takes the pastel hue of the loudness
// within the range heard since construction, at alpha 0.3.
//
// Relies on: the director's identity model-view matrix, the blend function the scenes before leave
// (GL_SRC_ALPHA, GL_ONE from the display set-up unless a scene changed it), and GL's default object planes,
// which no scene of the ring changes: unit 0's t follows the square's y.
// Sets for itself: fog and lighting off, both texture units, blending on, the depth test on for the front
// square and off for the swarm, and its own vertex, colour and texture-coordinate pointers. Leaves for later
// scenes: fog, GL_LIGHT0 and lighting off, the depth test off, blending on, GL_TEXTURE_2D on both units; unit
// 0 with texture A, s generation off and t generation on (object linear), the decal environment; unit 1
// active on the server and the client side with texture B, generation off, the modulate environment; the
// vertex, colour and both coordinate arrays enabled on the constant square and the colours in this object,
// the normal array off, and the model-view matrix moved 4 units away from the eye. spin, the pulse's
// oscillator and the loudness range carry over between visits; start only picks new textures and restarts the
// pulse's seconds count.
//
// Two departures, neither visible: the square's corners, coordinates and indices are constant tables rather
// than arrays local to draw, because the pointers stay set after draw returns and a later scene drawing with
// those arrays enabled would read a dead stack frame; and the normal array is switched off before drawing,
// since the scene draws unlit and has no normals of its own, so no draw reads a pointer another scene set.
// Constants are the single-precision values the scene was tuned with (0.8 alone is double); the arithmetic
// on them is done in double precision.
#include "scenes/QuadSwarmScene.h"

#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// Library textures A and B of each pair; start picks one row at random.
struct TexturePair {
    int A, B;
};
constexpr TexturePair texturePairs[] = {
    {1, 7}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {3, 10}, {6, 11}, {12, 6},
};
static_assert(std::size(texturePairs) == 9);

// The square every quad is drawn from.
constexpr float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
constexpr float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr uint32_t indices[4] = {0, 1, 2, 3};

constexpr float swarmAlpha = 0.3f;

} // namespace

QuadSwarmScene::QuadSwarmScene(double duration, float, float) : Scene(duration) {}

bool QuadSwarmScene::start(TextureLibrary *library) {
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    pulse.restartPulse();

    const TexturePair &pair = texturePairs[rand15() % int(std::size(texturePairs))];
    textures.A = library->texture(pair.A);
    textures.B = library->texture(pair.B);
    return true;
}

void QuadSwarmScene::update(float level, winampVisModule *, float gain) {
    // Spin grows with the square of the loudness alone, with no constant term: silence holds the swarm still.
    pulse.stepPulse(level, gain, ScenePulse::Variant::D, 0.06666667f);

    const Rgb &hue = PastelHues[loudnessBand(range, pulse.loudness)];
    for (auto &corner : colours) {
        corner[0] = hue.r;
        corner[1] = hue.g;
        corner[2] = hue.b;
        corner[3] = swarmAlpha;
    }
}

void QuadSwarmScene::draw(winampVisModule *) {
    glDisable(GL_FOG);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Unlit, with no normals of its own: no draw may read the normal pointer an earlier scene left.
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);

    const double t = pulse.spin * double(0.1f);
    glTranslatef(0.0f, 0.0f, -3.0f);

    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);

    setTextureUnits();

    // The front square, depth-tested, textured A over A.
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 1.5f);
    glRotatef(float(t), 0.0f, 0.0f, 1.0f);
    glRotatef(float(std::sin(t * double(0.00125f)) * 5.0), 1.0f, 0.0f, 0.0f);
    glRotatef(float(std::sin(t * double(0.0016666667f)) * 7.0), 0.0f, 1.0f, 0.0f);
    glBindTexture(GL_TEXTURE_2D, textures.A);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, indices);
    glPopMatrix();

    // The swarm, a unit further back and drawn over everything, textured A over B.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTranslatef(0.0f, 0.0f, -1.0f);
    glBindTexture(GL_TEXTURE_2D, textures.B);

    glPushMatrix();
    drawSwarm(t);
    glPopMatrix();
}

void QuadSwarmScene::setTextureUnits() {
    // Unit 0 shows texture A, its s from the square's coordinates and its t generated from the square's y.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, textures.A);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    // Unit 1 modulates it by a second texture on the square's coordinates; it stays active for the draws.
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textures.B);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void QuadSwarmScene::drawSwarm(double t) {
    const double grow = pulse.loudness * double(0.016666668f);
    const float s = float(grow * grow + 1.0);
    glScalef(s, s, 1.0f);

    for (int k = 0; k < swarmSize; ++k) {
        const double p = (2 * k + t) * 0.25;
        glPushMatrix();
        glTranslatef(float(std::sin(p * 0.125) * double(0.7f)), float(std::cos(p * 0.25) * double(0.6f)),
                     0.0f);
        glRotatef(float((std::sin((p - k) * double(0.033333335f)) + 1.0) * 180.0), 0.0f, 0.0f, 1.0f);
        glScalef(float(std::cos(p) * 0.5 + 1.0), float(std::cos(p * 0.8) * 0.5 + 1.0), 1.0f);
        glColorPointer(4, GL_FLOAT, 0, colours);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, indices);
        glPopMatrix();
    }
}
