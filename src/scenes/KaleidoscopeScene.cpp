// KaleidoscopeScene.cpp — ten layers of the overlay painter's wide-angle cube and mirrored quadrants, each
// tinted, translucent and added onto the ones below; twenty full-screen layers a frame, so the frame's cost
// is in filling pixels. Unit 0 sphere-maps one picture, unit 1 lays a second one on from the geometry's
// position. Relies on: the blend function the scene before it or the plug-in's set-up leaves (GL_SRC_ALPHA,
// GL_ONE in ring order), GL's default generation planes, and the fog as the scene before it left it: its
// start switches lighting off but not fog. Sets for itself: lighting off and the coordinate arrays on (in
// start); both texture units, blending on and the depth test off (in draw). Its sphere map reads the normals
// the painter's cube sends, one of which is not of unit length, so it takes normalisation as ring order
// leaves it (InheritedLighting.h), so that the scene looks the same however it is reached. Leaves for later
// scenes: the depth test off, blending on, GL_TEXTURE_2D and coordinate generation on both units (sphere map
// on unit 0, object-linear on unit 1), unit 1 active and client-active, normalisation on, the current colour
// of the last layer and the current normal the painter's cube sent last. The pulse's angle carries over
// between visits, so the layers fan out anew from wherever it stopped. Constants are the single-precision
// values the scene was tuned with; the arithmetic on them is done in double precision and stored in single,
// as everywhere in the scenes.
#include "scenes/KaleidoscopeScene.h"

#include "render/GeneratedTextureUnit.h"
#include "render/InheritedLighting.h"
#include "render/PastelHues.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <iterator>

namespace {

// TextureLibrary indices of each mode's pair.
struct TexturePair {
    int overlay, base;
};
constexpr TexturePair texturePairs[] = {
    {1, 2}, {2, 1}, {1, 1}, {2, 2}, {2, 2}, {1, 1}, {9, 6}, {11, 6}, {13, 6}, {12, 6},
};
static_assert(std::size(texturePairs) == 10);

} // namespace

KaleidoscopeScene::KaleidoscopeScene(double duration, ScriptTextureSet *, SphereMeshSet *, float, float)
    : Scene(duration) {}

bool KaleidoscopeScene::start(TextureLibrary *library) {
    // The common reset with the coordinate arrays on, except that fog stays as it was.
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        multitexture.clientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    pulse.restartPulse();

    mode = rand15() % int(std::size(texturePairs));
    overlayTexture = library->texture(texturePairs[mode].overlay);
    baseTexture = library->texture(texturePairs[mode].base);
    return true;
}

void KaleidoscopeScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
}

void KaleidoscopeScene::draw(winampVisModule *) {
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    setTextureUnits();
    inheritNormalisation();

    // The overlays load matrices of their own: this turn moves none of them.
    glRotatef(pulse.spin, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    for (int i = 0; i < layerCount; ++i)
        drawLayer(i);
    glPopMatrix();
}

void KaleidoscopeScene::setTextureUnits() {
    setGeneratedUnit(multitexture, GL_TEXTURE0_ARB, baseTexture, GL_SPHERE_MAP, GL_MODULATE);

    // GL's default object planes: s = x, t = y. Unit 1 stays active.
    setGeneratedUnit(multitexture, GL_TEXTURE1_ARB, overlayTexture, GL_OBJECT_LINEAR, GL_MODULATE);
}

void KaleidoscopeScene::drawLayer(int i) {
    // Brighter and more opaque with the loudness; GL clamps what passes 1.
    const double L = pulse.loudness;
    const Rgb &c = PastelHues[i];
    glColor4f(c.r, float(c.g + L * double(0.003921569f)), float(c.b + L * double(0.008333334f)),
              float(double(0.2f) + double(0.0001f) * i * L));

    // Each layer turns by its number times the square of the angle: layer 0 never.
    const double cubeTurn = pulse.spin * double(0.00016666666f);
    painter.spinningCubeOverlay(float(cubeTurn * cubeTurn * i));
    const double mirrorTurn = pulse.spin * double(0.0002f);
    painter.mirrorQuadrantsOverlay(float(mirrorTurn * mirrorTurn * i));
}
