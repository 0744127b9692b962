// GateCorridorScene.cpp — gates flying down a corridor at the camera, drawn lit and additively, with one
// picture sphere-mapped on unit 0 and one laid flat on every plank on unit 1. Relies on: the blend function
// (GL_SRC_ALPHA, GL_ONE) the scenes before it leave, and the director's identity model-view matrix. Sets for
// itself: fog off, GL_LIGHT0, GL_LIGHT1 and lighting on, colour material off (in start); both texture units,
// blending on and the depth test off (in draw). The gates are lit with colour material off and without
// normals of their own, so their colour comes from the lights, the material and the current normal, never
// from the vertex colours. So that the scene looks the same however it is reached, draw sets those as ring
// order leaves them (InheritedLighting.h): the metaball lattice's lights (GL_LIGHT0 at (3, 3, 3) in eye
// coordinates, GL_LIGHT1 at the eye) and its material (diffuse alpha 0.8, which is the gates' opacity), and
// a fixed current normal along +z, since ring order leaves none defined. It also
// switches off the normal array that earlier scenes leave on: the gates' draws would otherwise read normals
// from another scene's array, perhaps long freed, instead of that current normal. Leaves for later scenes:
// lighting with GL_LIGHT0 and GL_LIGHT1 on, the depth test off, blending on, unit 1 active and client-active,
// unit 0 sphere-mapping, unit 1's generation off in eye-linear mode, the vertex, colour and both coordinate
// arrays on and pointing into this object, the normal array off, and the model-view matrix moved along z by
// the camera and the gates' translations. gateDepth and the pulse's motion carry over between visits. One
// departure: a gate whose travel position is not a number (an infinite loudness, from a gain pushed without
// bound, for two frames running) is sent back to the far end like a gate that has passed the camera, instead
// of staying lost for every later visit. Constants are the single-precision values the scene was tuned with;
// the arithmetic on them is done in double precision and stored in single, as everywhere in the scenes.
#include "scenes/GateCorridorScene.h"

#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// TextureLibrary indices of each mode's pair.
struct TexturePair {
    int sphere, plank;
};
constexpr TexturePair texturePairs[] = {
    {0, 4}, {1, 0}, {0, 2}, {1, 4}, {2, 2}, {4, 1}, {9, 6}, {11, 6}, {13, 6}, {12, 6},
};
static_assert(std::size(texturePairs) == 10);

constexpr float plankHalfWidth = 6.0f;

} // namespace

GateCorridorScene::GateCorridorScene(double duration, ScriptTextureSet *, SphereMeshSet *, float, float)
    : Scene(duration) {
    // Every quad of a gate takes the whole picture, corner by corner.
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int v = 0; v < gateVertices; ++v) {
        gateTexCoords[2 * v] = corners[v % 4][0];
        gateTexCoords[2 * v + 1] = corners[v % 4][1];
        gateIndices[v] = uint32_t(v);
    }
}

bool GateCorridorScene::start(TextureLibrary *library) {
    // The common reset, but with the lights switched on rather than off.
    glDisable(GL_FOG);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        multitexture.clientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    pulse.restartPulse();

    mode = rand15() % int(std::size(texturePairs));
    sphereTexture = library->texture(texturePairs[mode].sphere);
    plankTexture = library->texture(texturePairs[mode].plank);
    return true;
}

void GateCorridorScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::C, 0.04f);
}

void GateCorridorScene::draw(winampVisModule *) {
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    setTextureUnits();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY); // the gates have no normals: they take the current normal
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, gateTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, gateTexCoords);

    // The light state ring order leaves here, set explicitly (see the file note).
    inheritMetaballLights();
    inheritMetaballMaterial();
    setCurrentNormalAlongZ();

    const double L = pulse.loudness;
    for (int m = 0; m < gateCount; ++m) {
        moveGate(m, L);
        shapeGate(m, L);
        // No push or pop: each gate is shifted by the sum of the translations so far.
        glTranslatef(0.0f, 0.0f, float(double(0.05f) * m * L));
        glVertexPointer(3, GL_FLOAT, 0, gatePositions);
        glColorPointer(4, GL_FLOAT, 0, gateColours);
        glDrawElements(GL_QUADS, gateVertices, GL_UNSIGNED_INT, gateIndices);
    }
}

void GateCorridorScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sphereTexture);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Unit 1 takes the gate's own coordinates; its generation mode is set but left off. It stays active.
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, plankTexture);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void GateCorridorScene::moveGate(int m, double L) {
    // Once its front face has passed z = 0 the gate goes back to the far end; otherwise it comes on, faster
    // with the square of the loudness. The test is written so that a position that is not a number goes
    // back too.
    const double front = gateDepth[m] - 6.0 * m - double(0.2f) * L;
    if (!(front <= 0.0)) {
        gateDepth[m] = farEnd;
        return;
    }
    const double speedUp = double(0.01f) * L;
    gateDepth[m] = float(gateDepth[m] + speedUp * speedUp + double(1.3f));
}

void GateCorridorScene::shapeGate(int m, double L) {
    const uint32_t s2 = pulse.seconds / 2; // steps every two seconds
    const double X = 3.0 * std::cos(double(s2) + double(0.18470588f) * m);
    const double yb = -4.0 - double(0.025f) * L; // lower edge
    const double yt = -yb;                       // upper edge
    const double h = 2.0 - double(0.1f) * m + double(0.01f) * L;
    const double zf = gateDepth[m] - 6.0 * m - double(0.2f) * L;
    const double zb = zf - 6.0;

    // Lower plank, lower lip, upper plank, upper lip: each quad's first edge left to right, its second right
    // to left.
    const double y[4][2] = {{yb, yb + h}, {yb + h, yb + 2 * h}, {yt, yt - h}, {yt - h, yt - 2 * h}};
    const double z[4][2] = {{zf, zf}, {zf, zb}, {zf, zf}, {zf, zb}};
    const double x[4] = {X - plankHalfWidth, X + plankHalfWidth, X + plankHalfWidth, X - plankHalfWidth};
    for (int quad = 0; quad < 4; ++quad)
        for (int corner = 0; corner < 4; ++corner) {
            float *p = &gatePositions[3 * (4 * quad + corner)];
            const int edge = corner / 2;
            p[0] = float(x[corner]);
            p[1] = float(y[quad][edge]);
            p[2] = float(z[quad][edge]);
        }

    // Unseen under lighting with colour material off, but sent as the gates were designed. The hue table has
    // twelve entries: gates 12 to 16 take its first five again.
    const Rgb &hue = PastelHues[m % 12];
    for (int v = 0; v < gateVertices; ++v) {
        float *c = &gateColours[4 * v];
        c[0] = hue.r;
        c[1] = float(hue.g + L * double(0.003921569f));
        c[2] = float(hue.b + L * double(0.008333334f));
        c[3] = 0.3f;
    }
}
