// CubeLatticeScene.cpp — a lattice of translucent cubes around the eye, turning with the clock; rows twist
// against each other by a common angle that grows a degree a frame and rocks with the level.
// Relies on: the director's identity model-view matrix, the blend function (GL_SRC_ALPHA, GL_ONE) the scenes
// before it leave, and GL_LIGHT1 off, as the starts of the scenes on either side of it in the ring leave it.
// Sets for itself: fog, both texture units, blending on, depth test off, lighting with GL_LIGHT0. Its cubes
// are lit with colour material off, so their colour and alpha come from the light and the material, never
// from the vertex colours; it therefore sets the lights, material and normalisation ring order gives it
// (InheritedLighting.h) and switches the normal array on itself rather than counting on an earlier scene, so
// that the picture is the same however the scene is reached.
// Leaves for later scenes: lighting and GL_LIGHT0 on, colour material and fog off, depth test off, unit 1
// active, and the vertex, colour, normal and coordinate arrays pointing into this object. The angle and spin
// direction carry over between visits; start resets only the wobbles.
// Constants are the single-precision values the scene was tuned with; the arithmetic is done in double
// precision and stored in single, as everywhere in the scenes.
#include "scenes/CubeLatticeScene.h"

#include "platform/platform.h"
#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <iterator>

namespace {

// Library textures A and B of each pair.
struct TexturePair {
    int a, b;
};
constexpr TexturePair texturePairs[] = {
    {0, 4},  {1, 0},  {0, 2},  {1, 4},  {2, 5},  {10, 0}, {9, 4},  {11, 4},
    {13, 4}, {12, 4}, {14, 6}, {15, 6}, {16, 6}, {17, 6}, {18, 6}, {19, 6},
};
static_assert(std::size(texturePairs) == 16);
constexpr int modeChoices = 30;
constexpr int firstObjectLinearMode = 16; // modes from here sample A from the array, B generated

// The cube spanning 0 to s on each axis: which coordinates are s (1) and which 0, the face normals and the
// texture coordinates, vertex by vertex.
constexpr float cubeCorners[CubeLatticeScene::cubeVertices][3] = {
    {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}, // +x
    {0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, // −x
    {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, // −z
    {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, // +z
    {1, 1, 0}, {1, 1, 1}, {0, 1, 1}, {0, 1, 0}, // +y
    {1, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, // −y
};
constexpr float faceNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}};
constexpr float cubeCoordinates[CubeLatticeScene::cubeVertices][2] = {
    {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0},
    {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1},
};

// Lattice cells −3 to 6 on each axis, each cube drawn in three copies.
constexpr int firstCell = -3, lastCell = 6, copies = 3;

} // namespace

CubeLatticeScene::CubeLatticeScene(double duration, float width, float height)
    : Scene(duration), width(width), height(height) {
    for (int v = 0; v < cubeVertices; ++v) {
        cubeIndices[v] = uint32_t(v);
        for (int axis = 0; axis < 3; ++axis)
            cubeNormals[3 * v + axis] = faceNormals[v / 4][axis];
        const uint8_t translucentWhite[4] = {255, 255, 255, 30};
        for (int channel = 0; channel < 4; ++channel)
            cubeColours[4 * v + channel] = translucentWhite[channel];
        cubeTexCoords[2 * v] = cubeCoordinates[v][0];
        cubeTexCoords[2 * v + 1] = cubeCoordinates[v][1];
    }
    setCubeSize(double(restingSize));
}

bool CubeLatticeScene::start(TextureLibrary *library) {
    // Both client units take the cube's coordinate array.
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    updateWobble = 0.0f;
    drawWobble = 0.0f;

    // Two draws, in this order.
    pairChoice = rand15() % int(std::size(texturePairs));
    modeChoice = rand15() % modeChoices;
    textureA = library->texture(texturePairs[pairChoice].a);
    textureB = library->texture(texturePairs[pairChoice].b);
    return true;
}

void CubeLatticeScene::update(float level, winampVisModule *, float gain) {
    L = level * gain;

    // A degree a frame, plus a level-squared part that rocks with the spin direction.
    const double a = double(0.033333335f) * L;
    angle = float(angle + spinDirection * a * a + 1.0);

    // The wobble turns the spin direction back at a band that widens with the level.
    updateWobble = float(updateWobble + double(0.01f) * spinDirection);
    if (updateWobble > double(0.09375f) * L)
        spinDirection = -1;
    if (updateWobble < -double(0.09375f) * L)
        spinDirection = 1;

    // The cubes swell with the level.
    setCubeSize(double(restingSize) + double(0.00125f) * L);
}

int CubeLatticeScene::fogHue(float L) {
    int hue = 0;
    for (int step = 1; step <= 9; ++step)
        if (L > 10.0f * step)
            hue = step;
    if (L > 100.0f)
        hue = 0;
    return hue;
}

void CubeLatticeScene::draw(winampVisModule *) {
    const int hue = fogHue(L);

    // A second wobble, wider, turns the same spin direction; the level pushes the angle on.
    drawWobble = float(drawWobble + double(0.01f) * spinDirection);
    if (drawWobble > double(0.15f) * L)
        spinDirection = -1;
    if (drawWobble < -double(0.15f) * L)
        spinDirection = 1;
    angle = float(angle + spinDirection * double(0.025f) * L);

    // The lattice's orientation follows the system's tick count, not the scene's own time.
    clockPhase = float(double(platform::tickCount()) * double(5e-05f) + double(0.0005f) * L);

    const Rgb &fog = PastelHues[hue];
    const GLfloat fogColour[] = {fog.r, fog.g, fog.b, 0.1f};
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, 0.01f);

    glRotatef(float(20.0 * clockPhase), 1.0f, 0.0f, 0.0f);
    glRotatef(float(30.0 * clockPhase), 0.0f, 1.0f, 0.0f);
    glRotatef(float(50.0 * clockPhase), 0.0f, 0.0f, 1.0f);
    glTranslatef(-2.0f, -2.0f, -2.0f);

    // Additive with the blend function the ring leaves, (GL_SRC_ALPHA, GL_ONE).
    glEnable(GL_BLEND);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogf(GL_FOG_START, -50.0f);
    glFogf(GL_FOG_END, -20.0f);
    glEnable(GL_FOG);
    // Lit with colour material off: the light and material decide the cubes' colour and alpha. They are the
    // ones ring order leaves here, set explicitly so that the scene looks the same however it is reached.
    inheritTunnelLights();
    inheritUntrackedMaterial();
    inheritNormalisation();
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);

    drawLattice();

    glDisable(GL_FOG);
}

void CubeLatticeScene::drawLattice() {
    setTextureUnits();

    // The normal array is switched on here as well, not assumed from the scenes before: without it the
    // cubes would be lit with whatever current normal was left.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, cubeTexCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, cubeTexCoords);

    glRotatef(float(angle * double(0.33333334f)), 1.0f, 1.0f, 0.0f);
    glPushMatrix();
    for (int i = firstCell; i <= lastCell; ++i)
        for (int j = firstCell; j <= lastCell; ++j)
            for (int k = firstCell; k <= lastCell; ++k)
                for (int m = 1; m <= copies; ++m) {
                    // The copies differ only in the y and z scale of the cell's frame.
                    glPushMatrix();
                    const double g = 1.0 + double(0.1f) * m * double(0.00016666666f) * L;
                    glScalef(1.0f, float(g), float(g));
                    glTranslatef(float(i), float(j), float(k));
                    glTranslatef(-0.75f, -0.75f, -0.75f);

                    // Each cell turns about each axis by its coordinate on that axis times the angle.
                    glPushMatrix();
                    glRotatef(float(double(0.2f) * i * angle), 0.0f, 1.0f, 0.0f);
                    glRotatef(float(double(0.14285715f) * j * angle), 0.0f, 0.0f, 1.0f);
                    glRotatef(float(double(0.1f) * k * angle), 1.0f, 0.0f, 0.0f);

                    glVertexPointer(3, GL_FLOAT, 0, cubePositions);
                    glColorPointer(4, GL_UNSIGNED_BYTE, 0, cubeColours);
                    glNormalPointer(GL_FLOAT, 0, cubeNormals);
                    glDrawElements(GL_QUADS, cubeVertices, GL_UNSIGNED_INT, cubeIndices);

                    glPopMatrix();
                    glPopMatrix();
                }
    glPopMatrix();
}

void CubeLatticeScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureA);
    if (modeChoice < firstObjectLinearMode) {
        // A sphere-mapped, B from the cube's coordinates.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        multitexture.activeTexture(GL_TEXTURE1_ARB);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureB);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        // A from the cube's coordinates, B decaled on from the object-linear planes GL starts with.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        multitexture.activeTexture(GL_TEXTURE1_ARB);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureB);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    }
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void CubeLatticeScene::setCubeSize(double s) {
    for (int v = 0; v < cubeVertices; ++v)
        for (int axis = 0; axis < 3; ++axis)
            cubePositions[3 * v + axis] = float(cubeCorners[v][axis] * s);
}
