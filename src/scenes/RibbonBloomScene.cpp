// RibbonBloomScene.cpp — two ribbons of light compiled into a list each frame and replayed 120 times in a
// star of fifteen rings of eight, then six rippled balls among them; all of it added onto the picture with
// (GL_SRC_ALPHA, GL_ONE), without depth testing. In silence the ribbons lie flat and the balls sit at the
// bloom's centre; the loudness lifts and twists the ribbons, widens the star and pushes the balls apart.
// Relies on: the director's identity model-view matrix, under which the light is placed at the eye. Nothing
// else from earlier scenes. Sets for itself: lighting and fog off (in start), blending, the depth mask and
// depth test, the texture of unit 0 and the sphere-mapped script textures of both units for the balls, and
// normalisation as ring order leaves it from the square tunnel on (InheritedLighting.h): the balls' sphere
// maps read their normals through the copies' scales.
// Leaves for later scenes: GL_LIGHT0 at the eye and switched off (the position comes from InheritedLighting,
// where later scenes take it), the clear colour (0, 0, 0, 0.5), blending and the depth test off, the blend
// function (GL_SRC_ALPHA, GL_ONE), unit 1 active with its generation off and unit 0's sphere-map generation
// on, both units textured, and the vertex and normal arrays on the ball mesh, which lives as long as the
// director. The pulse's spin and swing carry over between visits; start restarts only its clock.
// One departure: where glGenLists gives no name, the ribbons are neither recorded nor replayed (a list named
// 0 cannot be made), and only the balls are drawn. No list name outlives the draw that made it.
// Constants are the single-precision values the scene was tuned with; the arithmetic is done in double
// precision and stored in single, as everywhere in the scenes.
#include "scenes/RibbonBloomScene.h"

#include "render/InheritedLighting.h"
#include "render/drawRibbon.h"
#include "render/rand15.h"
#include "resources/ScriptTextureSet.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// The library texture on the ribbons, by mode.
constexpr int ribbonTextures[] = {0, 1, 0, 1, 2, 4, 3, 6, 12};
static_assert(std::size(ribbonTextures) == 9);

// The noise values that set the ribbons' and the orbit's speeds.
const double w1 = intNoise(1);
const double w2 = intNoise(2);
const double w3 = intNoise(3);

constexpr int bloomRings = 15, ribbonsPerRing = 8;

// Copy 0 has alpha 0 and adds nothing; copy 3's 1.2 reaches GL, which clamps it to 1.
struct MeshCopy {
    GLfloat r, g, b, a;
};
constexpr MeshCopy meshCopies[] = {
    {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.6f}, {0.5f, 0.0f, 0.0f, 0.8f},
    {0.0f, 0.2f, 0.0f, 1.2f}, {0.0f, 1.0f, 0.2f, 0.8f}, {1.0f, 0.0f, 0.0f, 1.0f},
};
constexpr int biggestCopy = 5;
constexpr int ballMesh = 1;

double squared(double x) { return x * x; }

} // namespace

RibbonBloomScene::RibbonBloomScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float,
                                   float)
    : Scene(duration), scriptTextures(scripts), meshes(meshes) {}

bool RibbonBloomScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse(true);
    mode = rand15() % int(std::size(ribbonTextures));
    ribbonTexture = library->texture(ribbonTextures[mode]);
    return true;
}

void RibbonBloomScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
    pulse.stepClock();
}

void RibbonBloomScene::draw(winampVisModule *) {
    const double L = pulse.loudness;
    const double S = pulse.spin;
    const double t = pulse.clockTotal;
    const double T = 2.0 * t;

    inheritNormalisation();
    placeLightAndCamera(t, L);
    setRibbonState(L);

    // The list lives only within this draw. Without a name from GL there are no ribbons this frame: glNewList
    // refuses the name 0 with an error, and the ribbons would be drawn once, straight, outside the bloom.
    ribbonList = generateLists(1);
    if (ribbonList != 0)
        recordRibbons(T, L);

    // The orbit moves the bloom and the balls alike, for the rest of the draw.
    glTranslatef(float(6.0 * std::cos(w3 * (1.0 + double(0.0025f) * L) * T)), 0.0f,
                 float(-6.0 * std::cos(w3 * T + double(0.0025f) * L)));

    if (ribbonList != 0)
        drawBloom(T, L, S);

    setMeshState();
    drawMeshes(L, S);

    // Unit 1 is the active one here: its generation goes off, unit 0's stays on.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void RibbonBloomScene::placeLightAndCamera(double t, double L) {
    // The light is placed while the matrix is still the director's identity, and stays off here: it is
    // there for the scenes after this one.
    setLight0AtEye();
    glDisable(GL_LIGHT0);

    eye.x = float(5.0 * std::sin(double(0.21f) * t));
    eye.y = float(5.0 * std::cos(double(0.31f) * t));
    eye.z = float(4.0 * std::sin(double(1.01f) * t + 2.0) + L * double(0.033333335f) - 20.0);
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

void RibbonBloomScene::setRibbonState(double L) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);

    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, ribbonTexture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    // Set for the balls' sake; not in effect while generation is off.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    multitexture.activeTexture(GL_TEXTURE0_ARB);

    // The decal shows the picture's own colour; of this colour only the alpha, 0.3, reaches the picture.
    glColor4f(float(double(0.3f) + L * double(0.006666667f)), float(L * double(0.005f)),
              float(L * double(0.0035f)), 0.3f);
}

void RibbonBloomScene::recordRibbons(double T, double L) {
    glNewList(ribbonList, GL_COMPILE);
    fillRibbon(2.0, w1, T, L);
    drawRibbon(ribbonPoints, ribbonPointCount, 0.2f, eye);
    fillRibbon(4.0, w2, T, L);
    drawRibbon(ribbonPoints, ribbonPointCount, 0.2f, eye);
    glEndList();
}

void RibbonBloomScene::fillRibbon(double k, double w, double T, double L) {
    // In silence the ribbon lies in the plane z = 0; the loudness lifts it and twists it out of that plane.
    const double phi = 3.0 * w * T;
    for (int i = 0; i < ribbonPointCount; ++i) {
        const double theta = double(0.2f) * i + 4.0 * w * T;
        const double lift = double(0.2f) * L * std::cos(theta);
        ribbonPoints[i].x = float(double(0.05f) * i * (std::cos(theta) - 1.0) - k);
        ribbonPoints[i].y = float(std::sin(theta) + double(0.05f) * std::sin(double(0.5f) * i) + lift);
        ribbonPoints[i].z = float(lift * std::sin(double(0.1f) * i + phi));
    }
}

void RibbonBloomScene::drawBloom(double T, double L, double S) {
    // Each ring of eight adds a turn of 45 degrees about (1, 1, 0) to the rings before it; within a ring,
    // ribbon pair j is turned by 45 j degrees about z and lifted j units along it.
    const double c = squared(std::cos(double(0.05f) * T));
    const double r = double(0.2f) * L * c + 3.0;
    const float sideways = float(r * c);
    const float up = float(r * squared(std::sin(T)));
    glPushMatrix();
    glRotatef(float(S), 0.0f, 0.0f, 1.0f);
    for (int ring = 0; ring < bloomRings; ++ring) {
        glRotatef(45.0f, 1.0f, 1.0f, 0.0f);
        for (int j = 1; j <= ribbonsPerRing; ++j) {
            glRotatef(45.0f, 0.0f, 0.0f, 1.0f);
            glPushMatrix();
            glTranslatef(sideways, up, float(j));
            glCallList(ribbonList);
            glPopMatrix();
        }
    }
    glPopMatrix();
    glDeleteLists(ribbonList, 1);
}

void RibbonBloomScene::setMeshState() {
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    glDisable(GL_LIGHTING);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);

    // Both units sphere-map a painted texture; unit 1's texturing is switched on by the mesh's draw.
    const GLenum units[] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB};
    const int textures[] = {0, 3};
    for (int u = 0; u < 2; ++u) {
        multitexture.activeTexture(units[u]);
        scriptTextures->texture(textures[u]).bind();
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void RibbonBloomScene::drawMeshes(double L, double S) {
    const TriMesh &ball = meshes->mesh(ballMesh);
    const float offset = float(L * double(0.016666668f));
    for (int b = 0; b < int(std::size(meshCopies)); ++b) {
        glPushMatrix();
        const MeshCopy &colour = meshCopies[b];
        glColor4f(colour.r, colour.g, colour.b, colour.a);
        const float s = float(b / 3 + 1);
        glScalef(s, s, 1.0f);
        if (b == biggestCopy) {
            glRotatef(float(double(1.25f) * S), 1.0f, 1.0f, 1.0f);
            glTranslatef(offset, offset, 0.0f);
            glPushMatrix();
            const float g = float(L * double(0.016666668f) + 2.0);
            glScalef(g, g, g);
            ball.draw();
            glPopMatrix();
        } else {
            glRotatef(float(double(0.5f) * b * S), 1.0f, 1.0f, 1.0f);
            glTranslatef(offset, offset, 0.0f);
            ball.draw();
        }
        glPopMatrix();
    }
}
