// PetalFanScene.cpp — fans of petals opening towards −z, larger for the outer fans, their edges sweeping
// along curves of the spin; louder music lengthens and spreads the petals and pushes the fans apart. Four
// passes turn the ten fans about the diagonal (1, 1, 1); the picture is sphere-mapped onto both units and
// added to the screen without depth testing.
//
// Relies on: the director's identity model-view matrix; GL_LIGHT1 and colour material off (start's reset).
// Sets for itself: both texture units, additive blending, the depth test off, lighting with GL_LIGHT0.
// The petals are lit with colour material off and decaled with the library's RGB pictures, so their colour
// is the texture's and their opacity the lit alpha, which is the material's diffuse alpha; the sphere maps
// take their coordinates from the current normal, as no normal array is used. None of the described steps
// sets these, so that the picture is the same however the scene is reached it sets them from
// InheritedLighting.h as the metaball lattice before it leaves them: its lights (GL_LIGHT0 at (3, 3, 3) in
// eye coordinates) and its material (diffuse alpha 0.8); and the normalisation ring order leaves on and the
// fixed current normal. The lights' positions do not reach the picture (only the lit RGB depends on them, and
// the decal replaces it on unit 0). The normal array is switched off, so that no draw reads another scene's
// normals, and GL_TEXTURE_2D is switched on on both units the scene samples.
// Leaves for later scenes: lighting and GL_LIGHT0 on, colour material off, blending off, the depth test
// off, both units sphere-mapping the petal texture (unit 0 decal, unit 1 modulate) with unit 1 active
// (server and client), the vertex, colour and coordinate arrays on and pointing into this object, the
// normal array off.
// range carries over between visits, like the pulse's spin; start picks a new texture only.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision and the results stored in single.
#include "scenes/PetalFanScene.h"

#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library texture by mode.
constexpr int petalTextures[] = {4, 0, 2, 4, 2, 1, 10, 11, 6, 6};
static_assert(std::size(petalTextures) == 10);

constexpr double degree = 0.01745329250018306; // π / 180 as the scene was tuned with

} // namespace

PetalFanScene::PetalFanScene(double duration, float, float) : Scene(duration) {}

bool PetalFanScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();
    mode = rand15() % int(std::size(petalTextures));
    petalTexture = library->texture(petalTextures[mode]);
    return true;
}

void PetalFanScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::C, 0.025f);
}

void PetalFanScene::draw(winampVisModule *) {
    // What ring order leaves for a lit, sphere-mapped scene without normals or material of its own.
    inheritMetaballLights();
    inheritMetaballMaterial();
    inheritNormalisation();

    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    gluLookAt(0, 0, 30, 0, 0, 0, 0, 1, 0);

    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, petalTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, petalTexCoords);

    // The same picture on both units, generated from the normal: the array coordinates are overridden.
    setTextureUnit(GL_TEXTURE0_ARB, GL_DECAL);
    setTextureUnit(GL_TEXTURE1_ARB, GL_MODULATE);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    setCurrentNormalAlongZ();

    for (int i = 0; i < 2; ++i)
        drawPass(i);

    glDisable(GL_BLEND);
}

void PetalFanScene::setTextureUnit(GLenum unit, GLint environment) {
    multitexture.activeTexture(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, petalTexture);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
}

void PetalFanScene::drawPass(int i) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double b = L * double(0.033333335f);

    // Turn and scale stay on the matrix: the second pass is turned by 90 degrees and scaled twice.
    glRotatef(float(90 * i), 1.0f, 1.0f, 1.0f);
    const float spread = float(1.0 + double(0.005f) * L);
    glScalef(spread, spread, 1.0f);
    glPushMatrix();
    for (int j = 0; j < 2; ++j) {
        glRotatef(float(180 * j), 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glRotatef(float(S), 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        const int c = loudnessBand(range, float(L));
        Edge edge{b, b + 1.5};
        for (int k = 0; k < ringCount; ++k)
            drawRing(k, c, edge);
        glPopMatrix();
        glPopMatrix();
    }
    glPopMatrix();
}

void PetalFanScene::drawRing(int k, int c, Edge &edge) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    glPushMatrix();
    glRotatef(float(0.25 * S), 1.0f, 1.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, float(double(0.005f) * L));

    buildRing(k, c, edge);
    glVertexPointer(3, GL_FLOAT, 0, petalVertices);
    glColorPointer(4, GL_FLOAT, 0, petalColours);
    // The last triangle built is not drawn: it only carries the edge on to the next fan.
    glDrawElements(GL_TRIANGLES, 3 * trianglesDrawn, GL_UNSIGNED_INT, petalIndices);

    glPopMatrix();
}

void PetalFanScene::buildRing(int k, int c, Edge &edge) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double b = L * double(0.033333335f);
    const double sideways = -k * L;
    const double height = 1.0 + double(0.01f) * L;
    const double tipZ = 0.5 * k - 5 - (double(0.05f) * L) * (double(0.05f) * L);
    const double baseZ = -0.5 * k - 5;
    const double edgeX = 1.5 * std::sin(double(0.01f) * S);
    const Rgb &hue = PastelHues[c];

    int n = 0;
    for (int l = 0; l < trianglesBuilt; ++l) {
        const double A = l * degree;
        const double B = l >= 1 ? (l - 1) * degree : 0.0;
        const int D = l / 100;
        const double w = double(0.01f) * l * B;
        const double reach = double(0.00008333333f) * l * L * b;
        const double P1 = edgeX + reach;
        const double P2 = 1.5 * std::cos(A - double(0.01f) * S) + reach;
        const double tipCoordinate = double(0.1f) * L + D + 0.5;
        const double baseDepth = baseZ - double(0.01f) * L * l;

        const double corners[3][3] = {
            {double(0.01f) * (l * b + sideways), double(0.01f) * b * L, L * l * double(0.003333333f) + tipZ},
            {double(0.01f) * (l * edge.f + sideways), height * edge.g * k, baseDepth},
            {double(0.01f) * (l * P1 + sideways), height * P2 * k, baseDepth},
        };
        const double coordinates[3][2] = {
            {tipCoordinate, tipCoordinate}, {std::cos(w), std::sin(w)}, {std::cos(w), std::sin(w)}};
        for (int v = 0; v < 3; ++v, ++n) {
            for (int axis = 0; axis < 3; ++axis)
                petalVertices[n][axis] = float(corners[v][axis]);
            petalColours[n][0] = hue.r;
            petalColours[n][1] = hue.g;
            petalColours[n][2] = hue.b;
            petalColours[n][3] = 0.6f;
            petalTexCoords[n][0] = float(coordinates[v][0]);
            petalTexCoords[n][1] = float(coordinates[v][1]);
            petalIndices[n] = uint32_t(n);
        }
        edge.f = P1;
        edge.g = P2;
    }
}
