// CubeSpiralScene.cpp — nineteen cubes in a spiral column some 80 units down the view axis, drawn from arrays
// with two pictures projected through them in object space, unit 0 decaled and unit 1 blended, and added onto
// the picture without depth testing. In silence the cubes stand 76 to 79 units in front of the eye in a
// spiral of radius up to about 0.9; every unit of loudness brings cube j nearer by j/15 + 1/30, moves it
// 0.01 j sideways and stretches it, so loud passages push the near end of the column past the camera.
// Relies on: the director's identity model-view matrix, and the blend function (GL_SRC_ALPHA, GL_ONE) that
// the scenes before it leave (the nested cube scene sets it in every frame; so does the display's set-up).
// Sets for itself: lighting and GL_LIGHT0 on, colour material and the alpha test off, both texture units,
// blending, the depth test off, and the vertex and normal arrays with its own pointers. The cubes are lit
// with colour material off, so the colours it sets never reach the picture; unit 0's decal takes the colour
// from the picture and leaves the lit alpha, which the material gives. So that the scene looks the same
// however it is reached, draw sets the lights, material and normalisation as ring order leaves them
// (InheritedLighting.h): the metaball lattice's lights with GL_LIGHT0 moved to the eye by the ribbon
// scenes, the lattice's material (diffuse alpha 0.8, the cubes' opacity), and normalisation on, since the
// cubes' normals are half length.
// Leaves for later scenes: lighting with GL_LIGHT0 on, normalisation on, the alpha function (GL_GREATER, 0.3)
// with the alpha test off, blending on, the depth test off; unit 0 active, decaling the base picture, unit 1
// blending the overlay picture, both with object-linear generation of S and T on; the vertex and normal
// arrays on and, with both units' coordinate pointers, pointing into this object; the colour array off; the
// texture-coordinate arrays of both client units off (from start) and client unit 1 selected. The pulse's
// spin and swing carry over between visits; start sets the breathing phase back to 0.
// Departures, both where the scene as designed goes wrong: the breathing phase was meant to stay within
// [0, 1] and wrap once it passes 1, but taking 1 off once lets it run away whenever a frame adds more than
// 1 (a loudness above 25): it grew by 0.04 L − 1 a frame and stretched the cubes without end over a loud
// run. Here it wraps by as many whole turns as it passed, which is the same as before wherever one turn was
// enough. And the colour bytes, which wrap by design, are wrapped without a conversion C++ leaves undefined
// for a loudness no int can hold (a gain pushed without bound); such a loudness gives 0.
// Constants are the single-precision values the scene was tuned with; the arithmetic is done in double
// precision and stored in single, as everywhere in the scenes.
#include "scenes/CubeSpiralScene.h"

#include "render/InheritedLighting.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/NestedCubeScene.h"

#include <cmath>
#include <iterator>

namespace {

// TextureLibrary indices of each mode's pair.
struct TexturePair {
    int overlay, base;
};
constexpr TexturePair texturePairs[] = {
    {0, 4},  {1, 0},  {0, 2},  {1, 4},  {2, 2},  {4, 1},  {10, 11}, {11, 13}, {13, 12},
    {12, 4}, {7, 14}, {3, 15}, {2, 16}, {4, 17}, {2, 18}, {4, 19},  {20, 17}, {21, 15},
};
static_assert(std::size(texturePairs) == 18);

// The breathing phase after a step: once past 1, back by the whole turns it passed, into (0, 1].
double wrappedBreath(double phase) {
    if (phase > 1.0)
        phase -= std::ceil(phase - 1.0);
    return phase;
}

// A colour value truncated to a whole number, then its low eight bits: the colours wrap rather than
// saturate. A value that is not a finite number gives 0.
GLubyte wrappedByte(double value) {
    const double whole = std::fmod(std::trunc(value), 256.0);
    return std::isfinite(whole) ? GLubyte(int(whole)) : GLubyte(0);
}

// The enables and the generation mode both units share, on the active unit.
void projectInObjectSpace() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
}

} // namespace

CubeSpiralScene::CubeSpiralScene(double duration, ScriptTextureSet *, SphereMeshSet *, float, float)
    : Scene(duration) {
    // The nested cube's corners in its order, its normals at half length.
    int v = 0;
    for (const CubeFace &face : cubeFaces)
        for (const CubeCorner &corner : face.corners) {
            const float position[3] = {corner.x, corner.y, corner.z};
            for (int axis = 0; axis < 3; ++axis) {
                cubeVertices[3 * v + axis] = position[axis];
                cubeNormals[3 * v + axis] = 0.5f * face.normal[axis];
            }
            cubeTexCoords[2 * v] = corner.s;
            cubeTexCoords[2 * v + 1] = corner.t;
            cubeIndices[v] = uint32_t(v);
            ++v;
        }
}

bool CubeSpiralScene::start(TextureLibrary *library) {
    breath = 0.0f;
    resetSceneGL(multitexture, false);
    pulse.restartPulse();

    mode = rand15() % int(std::size(texturePairs));
    rand15(); // a second number is drawn and not used; every later start picks from the sequence after it
    overlayTexture = library->texture(texturePairs[mode].overlay);
    baseTexture = library->texture(texturePairs[mode].base);
    return true;
}

void CubeSpiralScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
}

void CubeSpiralScene::draw(winampVisModule *) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double p = breath;

    // The light state ring order leaves here, set explicitly (see the file note).
    inheritMetaballLights();
    inheritLight0AtEye();
    inheritMetaballMaterial();
    inheritNormalisation();
    glAlphaFunc(GL_GREATER, 0.3f);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
    glTranslatef(0.0f, 0.0f, -80.0f);

    setTextureUnits();
    glColor4ub(255, 255, 255, 60);
    for (int j = 1; j <= spiralCubes; ++j)
        drawCube(j, S, L, p);

    breath = float(wrappedBreath(p + double(0.04f) * L));
    glDisable(GL_ALPHA_TEST);
}

void CubeSpiralScene::setTextureUnits() {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    projectInObjectSpace();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, overlayTexture);
    projectInObjectSpace();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);

    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    // The blend function is not set here: the one the scenes before leave is (GL_SRC_ALPHA, GL_ONE).
}

void CubeSpiralScene::drawCube(int j, double S, double L, double p) {
    const double perL150 = double(0.006666667f); // 1/150
    const double perL15 = double(0.06666667f);   // 1/15
    const double perL30 = double(0.033333335f);  // 1/30

    glPushMatrix();
    // Three degrees further round per cube, then out along the spiral and nearer with the loudness.
    glRotatef(float(3.0 * j + S), 0.0f, 0.0f, 1.0f);
    glTranslatef(float(double(0.3f) * j * std::sin(double(0.00625f) * j) * (1.0 + L * perL150)),
                 float(double(0.6f) * std::cos(double(0.0125f) * j) * (1.0 + j * L * perL150)),
                 float(j * L * perL15 + 2.0));
    // Unseen under lighting with colour material off, but set as the scene was designed.
    glColor4ub(wrappedByte(L + 120.0), wrappedByte(2.0 * L), wrappedByte(j * L * perL15), 180);
    glTranslatef(float(double(0.01f) * j * L), float(double(0.01f) * j * L), float(j / 5 + L * perL30));

    // Stretched with the loudness and the breathing phase.
    glPushMatrix();
    glScalef(float(1.0 + double(0.025f) * j * p + double(0.1f) * L),
             float(1.0 + double(0.05f) * j * p + L * perL30), 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, cubeTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, cubeTexCoords);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, cubeVertices);
    glNormalPointer(GL_FLOAT, 0, cubeNormals);
    glDrawElements(GL_QUADS, cornerCount, GL_UNSIGNED_INT, cubeIndices);
    glPopMatrix();
    glPopMatrix();
}
