// RibbonCarouselScene.cpp — two magenta ribbons compiled into a list each frame and replayed 48 times as six
// tilted rings of eight, then six nested rippled balls in violet; all of it added onto the picture with
// (GL_SRC_ALPHA, GL_ONE), without depth testing. Each ribbon lies flat at its start and swings out, upside
// down, towards its end; the loudness lifts and twists it. In silence the balls have the scales −3 to 2:
// three mirrored, one collapsed to a point, two upright; the loudness adds 1/120 to every scale per unit.
// Relies on: the director's identity model-view matrix, under which the light is placed at the eye. Nothing
// else from earlier scenes. Sets for itself: lighting and fog off (in start), the texture units, blending,
// the depth mask and depth test, the colours, unit 0's sphere-map generation for the balls, and normalisation
// as ring order leaves it from the square tunnel on (InheritedLighting.h): the balls' sphere map reads their
// normals through the balls' scales.
// Leaves for later scenes: GL_LIGHT0 at the eye and switched on (with lighting off here; the position comes
// from InheritedLighting, where later scenes take it), blending and the depth test off, the depth mask on,
// the blend function (GL_SRC_ALPHA, GL_ONE), unit 0 active and textured with the ribbon texture in
// GL_MODULATE, its generation mode the sphere map but generation off, unit 1's texturing off, and the vertex
// and normal arrays on the ball mesh, which lives as long as the director. The pulse's spin and swing carry
// over between visits; start restarts only its clock.
// One departure: where glGenLists gives no name, the ribbons are neither recorded nor replayed (a list named
// 0 cannot be made, and recording into it would draw the ribbons once, outside the carousel, with a GL
// error), and only the balls are drawn. No list name outlives the draw that made it.
// Constants are the single-precision values the scene was tuned with; the arithmetic is done in double
// precision and stored in single, as everywhere in the scenes.
#include "scenes/RibbonCarouselScene.h"

#include "render/InheritedLighting.h"
#include "render/drawRibbon.h"
#include "render/rand15.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// The library textures by mode: the ribbons' and balls', and the one bound first and never drawn with.
struct TexturePair {
    int ribbon, first;
};
constexpr TexturePair texturePairs[] = {{0, 4}, {1, 0}, {0, 2}, {1, 4}, {2, 2}, {4, 1}};
static_assert(std::size(texturePairs) == 6);

// The noise values that set the ribbons' speeds, as in the ribbon bloom.
const double w1 = intNoise(1);
const double w2 = intNoise(2);

// The orbit's speed: the same value as intNoise(3), written as the number it was tuned with.
constexpr float orbitSpeed = -0.2571852f;

constexpr int carouselRings = 6, ribbonsPerRing = 8;
constexpr int ballMesh = 1;

} // namespace

RibbonCarouselScene::RibbonCarouselScene(double duration, ScriptTextureSet *, SphereMeshSet *meshes, float,
                                         float)
    : Scene(duration), meshes(meshes) {}

bool RibbonCarouselScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse(true);
    mode = rand15() % int(std::size(texturePairs));
    ribbonTexture = library->texture(texturePairs[mode].ribbon);
    firstTexture = library->texture(texturePairs[mode].first);
    return true;
}

void RibbonCarouselScene::update(float level, winampVisModule *, float gain) {
    pulse.stepClock();
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
}

void RibbonCarouselScene::draw(winampVisModule *) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double t = pulse.clockTotal;
    const double T = 2.0 * t;
    inheritNormalisation();

    // The list lives only within this draw. Without a name from GL there are no ribbons this frame: glNewList
    // refuses the name 0 with an error, and the ribbons would be drawn once, straight, outside the carousel.
    ribbonList = generateLists(1);
    setTextureUnits();
    placeLightAndCamera(L);
    setRibbonState();
    if (ribbonList != 0)
        recordRibbons(T, L);

    // The orbit moves the carousel and the balls alike, for the rest of the draw.
    const double a = double(orbitSpeed) * T;
    glTranslatef(float(std::cos(2.0 * a)), 0.0f, float(-6.0 * std::cos(a)));

    // Active unit 0: the ribbons and the balls show this texture; the first one is never drawn with.
    glBindTexture(GL_TEXTURE_2D, ribbonTexture);
    if (ribbonList != 0)
        drawCarousel(S);
    drawBalls(S, L);

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void RibbonCarouselScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, firstTexture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    // Set for the balls' sake; not in effect while generation is off.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    multitexture.activeTexture(GL_TEXTURE0_ARB);
}

void RibbonCarouselScene::placeLightAndCamera(double L) {
    // The light is placed while the matrix is still the director's identity and switched on, with lighting
    // off here: it is there for the scenes after this one.
    setLight0AtEye();
    glEnable(GL_LIGHT0);

    eye = {float(double(0.1f) * L), 1.0f, -10.0f};
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

void RibbonCarouselScene::setRibbonState() {
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glColor4f(1.0f, 0.0f, 0.7f, 1.0f);
}

void RibbonCarouselScene::recordRibbons(double T, double L) {
    glNewList(ribbonList, GL_COMPILE);
    fillRibbon(2.0, w1, T, L);
    drawRibbon(ribbonPoints, ribbonPointCount, 0.2f, eye);
    fillRibbon(4.0, w2, T, L);
    drawRibbon(ribbonPoints, ribbonPointCount, 0.2f, eye);
    glEndList();
}

void RibbonCarouselScene::fillRibbon(double k, double w, double T, double L) {
    // Dividing the height and twist by i − 50 (−50 to −1, never 0) keeps each ribbon flat at its start and
    // swings it out, upside down, towards its end.
    // The waveform is not read: its term, (byte div 127) div 800 in integer arithmetic, is 0 for every byte,
    // and even as a real quotient it would stay below 0.003.
    const double phi = 3.0 * w * T;
    const double lift = L * double(0.016666668f);
    const double Q = lift * lift;
    for (int i = 0; i < ribbonPointCount; ++i) {
        const double theta = double(0.2f) * i + 4.0 * w * T;
        const double r = 1.0 / (i - ribbonPointCount);
        ribbonPoints[i].x = float(double(0.05f) * i * (std::cos(theta) - 1.0) - k);
        ribbonPoints[i].y =
            float(r * (std::sin(theta) + double(0.05f) * std::sin(double(0.5f) * i) + double(0.2f) * L) + Q);
        ribbonPoints[i].z = float(double(0.2f) * L * r * std::sin(double(0.1f) * i + phi) + Q);
    }
}

void RibbonCarouselScene::drawCarousel(double S) {
    // The eight turns of 45 degrees about z make a full turn, so ring g sits turned by 45 g degrees about y
    // and its ribbon pair j by 45 j degrees about z.
    glPushMatrix();
    glRotatef(float(S), 0.0f, 0.0f, 1.0f);
    for (int ring = 0; ring < carouselRings; ++ring) {
        glRotatef(45.0f, 0.0f, 1.0f, 0.0f);
        for (int j = 0; j < ribbonsPerRing; ++j) {
            glRotatef(45.0f, 0.0f, 0.0f, 1.0f);
            glCallList(ribbonList);
        }
    }
    glPopMatrix();
    glDeleteLists(ribbonList, 1);
}

void RibbonCarouselScene::drawBalls(double S, double L) {
    // Unit 0 is active and sphere-maps the ribbon texture; the mesh's draw switches its texturing on.
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glColor4f(0.9f, 0.3f, 0.9f, 0.4f);
    glDisable(GL_LIGHTING);

    // Scales −3 to 2 in silence: the negative ones turn the ball inside out, the one of 0 is a point.
    const TriMesh &ball = meshes->mesh(ballMesh);
    glPushMatrix();
    glRotatef(float(S), 0.0f, 1.0f, 0.0f);
    for (int n = -3; n <= 2; ++n) {
        glPushMatrix();
        const float f = float(L * double(0.008333334f) + n);
        glScalef(f, f, f);
        ball.draw();
        glPopMatrix();
    }
    glPopMatrix();
}
