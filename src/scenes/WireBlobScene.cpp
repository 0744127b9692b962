// WireBlobScene.cpp — the spiky blob as a wire cage round the camera, which sits half a unit in front of its
// centre, and two small balls turning inside it; all of it sphere-mapped on both units and added onto the
// picture with (GL_SRC_ALPHA, GL_ONE), without depth testing. Unit 1's decal replaces the colour with its
// picture, so the colours set here reach the picture through their alpha only. The rippled ball sits 0.3
// behind the cage's centre in silence and comes towards the camera with the square of the loudness: level
// with the centre at about 54.8, at the camera at about 89.4 and behind it beyond that.
// Relies on: the director's identity model-view matrix, which is the view (no camera of its own) and under
// which the light is placed at the eye. Sets for itself: lighting and fog off (in the constructor and in
// start), the texture-coordinate arrays off (in start); the light's position, both texture units, blending,
// the depth test and mask and the polygon mode (in draw). The meshes send their own normals for the sphere
// maps, of unit length under turns and moves alone, so normalisation does not matter here.
// Leaves for later scenes: GL_LIGHT0 at the eye and switched on, with lighting off; blending and the depth
// test off, the depth mask on, the blend function (GL_SRC_ALPHA, GL_ONE), filled polygons; unit 0 active
// with the base picture, its generation off in sphere-map mode; unit 1 with the overlay picture, sphere-map
// generation on and the decal environment; the vertex and normal arrays on the innermost ball's mesh, which
// lives as long as the director. The pulse's motion carries over between visits.
// The balls' turn value is the pulse's scene clock, restarted in start and stepped in update, so that the
// balls turn with time as well as with the pulse's angle. Constants are the single-precision values the
// scene was tuned with; the arithmetic on them is done in double precision and stored in single, as
// everywhere in the scenes.
#include "scenes/WireBlobScene.h"

#include "render/InheritedLighting.h"
#include "render/rand15.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <iterator>

namespace {

// TextureLibrary indices of each mode's pair.
struct TexturePair {
    int overlay, base;
};
constexpr TexturePair texturePairs[] = {{0, 4}, {1, 0}, {0, 2}, {1, 4}, {2, 2}, {4, 1}};
static_assert(std::size(texturePairs) == 6);

constexpr int cageMesh = 0, innerMesh = 2, innermostMesh = 3;

double squared(double x) { return x * x; }

} // namespace

WireBlobScene::WireBlobScene(double duration, ScriptTextureSet *, SphereMeshSet *meshes, float, float)
    : Scene(duration), meshes(meshes) {
    switchOffLighting();
}

bool WireBlobScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse(true);
    mode = rand15() % int(std::size(texturePairs));
    overlayTexture = library->texture(texturePairs[mode].overlay);
    baseTexture = library->texture(texturePairs[mode].base);
    return true;
}

void WireBlobScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
    pulse.stepClock();
}

void WireBlobScene::draw(winampVisModule *) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double u = pulse.clockTotal;

    // Lighting stays off; the light is placed for the scenes after this one.
    setLight0AtEye();
    glEnable(GL_LIGHT0);

    setTextureUnits();
    glTranslatef(0.0f, 0.0f, -0.5f);
    drawCage(L, S);
    drawInnerBall(L, S, u);
    drawInnermostBall(L, S, u);

    // Unit 0 is the active one: its generation goes off, unit 1's stays on.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
}

void WireBlobScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, overlayTexture);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void WireBlobScene::drawCage(double L, double S) {
    glPushMatrix();
    glRotatef(float(S), 0.0f, 1.0f, 0.0f);
    glRotatef(float(S), 1.0f, 0.0f, 1.0f);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The mesh's draw switches unit 0's texturing on again.
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(float(L * double(0.0016666667f)), float(L * double(0.00125f) + double(0.1f)),
              float(L * double(0.0011111111f) + double(0.2f)));
    meshes->mesh(cageMesh).draw();
    glPopMatrix();
    // Everything after the cage, in this scene and in the scenes after it, is drawn filled.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void WireBlobScene::drawInnerBall(double L, double S, double u) {
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotatef(float(double(0.5f) * S), 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, float(squared(double(0.01f) * L) - double(0.3f)));
    glRotatef(float(16.0 * u), 0.0f, 1.0f, 0.0f);
    glRotatef(float(double(13.9f) * u), 1.0f, 0.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    glColor3f(1.0f, 0.7f, 0.2f);
    meshes->mesh(innerMesh).draw();
    glPopMatrix();
}

void WireBlobScene::drawInnermostBall(double L, double S, double u) {
    // Half transparent in silence, opaque from a loudness of 127.5.
    glPushMatrix();
    glRotatef(float(S), 0.0f, 1.0f, 0.0f);
    glRotatef(float(double(0.5f) * S), 0.0f, 0.0f, 1.0f);
    glRotatef(float(double(1.2f) * S), 1.0f, 0.0f, 0.0f);
    glRotatef(float(double(33.9f) * u), 1.0f, 0.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    glColor4f(1.0f, 1.0f, 1.0f, float(L * double(0.003921569f) + 0.5));
    meshes->mesh(innermostMesh).draw();
    glPopMatrix();
}
