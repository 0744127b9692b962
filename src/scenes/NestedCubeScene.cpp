// NestedCubeScene.cpp — ten nested cubes, each drawn with one picture decaled on unit 0 and another projected
// through it in object space on unit 1, added onto the picture with (GL_SRC_ALPHA, GL_ONE) and no depth test.
// In silence the nest sits 11 units in front of the eye, its largest cube of half-width 1; the loudness
// brings it nearer and makes it larger, until at a loudness of 100 the eye is inside it.
// Relies on: the director's identity model-view matrix; nothing else from earlier scenes. Sets for itself:
// lighting and GL_LIGHT0 on, both texture units, blending and its function, the depth test off. The cubes are
// lit with colour material off, so their colour never comes from the pastel colour it sets (which stays
// unseen, as the scene was designed); unit 0's decal takes the colour from the picture and leaves the lit
// alpha, which the material gives. So that the scene looks the same however it is reached, draw sets the
// lights, material and normalisation as ring order leaves them (InheritedLighting.h): the metaball
// lattice's lights with GL_LIGHT0 moved to the eye by the ribbon scenes, the lattice's material (diffuse
// alpha 0.8, the cubes' opacity), normalisation on. It draws each cube in one run of quads, not from arrays,
// so no array an earlier scene left is read.
// Leaves for later scenes: lighting with GL_LIGHT0 on, normalisation on, blending on with (GL_SRC_ALPHA,
// GL_ONE), the depth test off with the depth function GL_LEQUAL, clear colour (0, 0, 0, 0.5), clear depth 1,
// smooth shading; unit 0 active, decaling the base picture with its generation as this run's projection left
// it; unit 1 modulating the overlay picture with object-linear generation on; the texture-coordinate arrays
// of both client units off and client unit 1 selected (from start). The pulse's spin and swing carry over
// between visits; start restarts its clock.
// Constants are the single-precision values the scene was tuned with; the arithmetic is done in double
// precision and stored in single, as everywhere in the scenes.
#include "scenes/NestedCubeScene.h"

#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/CubeLatticeScene.h"

#include <cmath>
#include <iterator>

namespace {

// TextureLibrary indices of each mode's pair.
struct TexturePair {
    int base, overlay;
};
constexpr TexturePair texturePairs[] = {{0, 4}, {1, 0}, {0, 2}, {1, 4}, {2, 2}, {4, 1}};
static_assert(std::size(texturePairs) == 6);

// How unit 0 takes its coordinates, by projection: generated in object or eye space, or the cube's own
// coordinates, one copy of the picture per face.
constexpr GLenum cubeCoordinates = 0;
struct ProjectionRow {
    int lastProjection; // the row holds for projections up to this one
    GLenum generation;
};
constexpr ProjectionRow projectionRows[] = {
    {5, GL_OBJECT_LINEAR}, {10, cubeCoordinates}, {15, GL_OBJECT_LINEAR},
    {20, cubeCoordinates}, {29, GL_EYE_LINEAR},
};
constexpr int projections = 30;

GLenum baseGeneration(int projection) {
    for (const ProjectionRow &row : projectionRows)
        if (projection <= row.lastProjection)
            return row.generation;
    return projectionRows[std::size(projectionRows) - 1].generation;
}

void drawCube() {
    glBegin(GL_QUADS);
    for (const CubeFace &face : cubeFaces) {
        glNormal3fv(face.normal);
        for (const CubeCorner &corner : face.corners) {
            glTexCoord2f(corner.s, corner.t);
            glVertex3f(corner.x, corner.y, corner.z);
        }
    }
    glEnd();
}

} // namespace

NestedCubeScene::NestedCubeScene(double duration, ScriptTextureSet *, SphereMeshSet *, float, float)
    : Scene(duration) {}

bool NestedCubeScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse(true);

    // Two draws, in this order.
    mode = rand15() % int(std::size(texturePairs));
    projection = rand15() % projections;
    baseTexture = library->texture(texturePairs[mode].base);
    overlayTexture = library->texture(texturePairs[mode].overlay);
    return true;
}

void NestedCubeScene::update(float level, winampVisModule *, float gain) {
    pulse.stepClock();
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
}

void NestedCubeScene::draw(winampVisModule *) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double t = pulse.clockTotal;

    // The light state ring order leaves here, set explicitly (see the file note).
    inheritMetaballLights();
    inheritLight0AtEye();
    inheritMetaballMaterial();
    inheritNormalisation();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    setTextureUnits();

    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);

    glTranslatef(0.0f, 0.0f, float(double(0.1f) * L - 10.0));
    projectBaseTexture();
    drawNest(S, L, t);
}

void NestedCubeScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, overlayTexture);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    multitexture.activeTexture(GL_TEXTURE0_ARB);
}

void NestedCubeScene::projectBaseTexture() {
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    const GLenum generation = baseGeneration(projection);
    if (generation == cubeCoordinates) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        return;
    }
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generation);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generation);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void NestedCubeScene::drawNest(double S, double L, double t) {
    // The nest circles on the scene clock, grows with the loudness and turns about a diagonal.
    glTranslatef(float(std::sin(t)), float(std::cos(t)), 0.0f);
    glPushMatrix();
    const float f = float(double(0.1f) * L + 1.0);
    glScalef(f, f, f);
    glRotatef(float(S), 0.0f, 1.0f, 1.0f);
    glPushMatrix();

    // Unseen under lighting with colour material off, but set as the scene was designed: the pastel hue of
    // the loudness's tenth on fixed steps of ten, the same as the cube lattice's fog.
    const Rgb &hue = PastelHues[CubeLatticeScene::fogHue(pulse.loudness)];
    glColor4f(hue.r, hue.g, hue.b, 0.2f);

    // Cube d has half-width 1 / (10 − d) and is turned by a tenth of the spin per step outwards.
    for (int d = 0; d < nestedCubes; ++d) {
        const int n = nestedCubes - d;
        glPushMatrix();
        glRotatef(float(double(0.1f) * d * S), 0.0f, 1.0f, 0.0f);
        glPushMatrix();
        const float size = 1.0f / float(n);
        glScalef(size, size, size);
        glEnable(GL_TEXTURE_2D);
        drawCube();
        glPopMatrix();
        glPopMatrix();
    }

    glPopMatrix();
    glPopMatrix();
}
