// TileTrailScene.cpp — 27 trails of white textured tiles curling into vanishing points. Within a trail each
// tile is moved on from the one before and shrunk to 0.95 of it; nine trails fan out about the view axis and
// three such fans are turned about the vertical axis, both by angles that grow with the loudness, so in
// silence all 27 lie on top of each other and the one visible trail shines 27 times as bright. The figure
// circles on an orbit that widens with the loudness, comes nearer as the music gets louder and tumbles with
// the spin. Tiles are blended additively with no depth test.
//
// The pulse is stepped by a rule of its own: the spin has no constant term, so it stands still in silence,
// and the oscillator turns at a fortieth of the loudness. orbitAngle follows the spin; only a value above
// 12.56 wraps (to 0), so a spin that stays negative lets it fall without limit.
//
// Relies on: the director's identity model-view matrix (no camera is set). Sets for itself: the lighting
// reset and both texture-coordinate arrays at start; at draw the depth function, additive blending, both
// texture units and the depth test off while it draws, normalisation as ring order leaves it from the square
// tunnel on (the sphere-mapped modes read the tiles' normal through the trail's shrinking scale), and the
// normal its sphere-mapped modes read: as the scenes were made, the tiles read the normal array the
// cube lattice leaves on its cubes' normals, (1, 0, 0) at the four the tile's indices pick; the tile scenes
// before it now switch that array off, so the tiles take that normal as the current one
// (InheritedLighting.h). Leaves for later scenes: the depth test on with GL_LEQUAL, unit 1 active with its
// coordinate generation off, unit 0's generation as the mode set it, the vertex, colour and
// texture-coordinate arrays on the tile's arrays (which live in the object), and the normal array off with
// the current normal at (1, 0, 0). The pulse's direction, spin and swing and orbitAngle carry over between
// visits.
//
// Constants are the single-precision values the scene was tuned with, except 0.5, 1.5, the 0.1 that
// multiplies a cosine, 0.025 and 12.56, which are double; the arithmetic on them is done in double
// precision and the results handed to GL in single.
#include "scenes/TileTrailScene.h"

#include "platform/platform.h"
#include "render/InheritedLighting.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library textures A (unit 0) and B (unit 1), by pair choice.
struct TexturePair {
    int a, b;
};
constexpr TexturePair texturePairs[] = {
    {2, 1}, {1, 4}, {4, 3}, {3, 3}, {2, 4}, {4, 4}, {10, 5}, {11, 6}, {12, 7}, {13, 8},
};
static_assert(std::size(texturePairs) == 10);
constexpr int modeChoices = 30;
constexpr int lastEyeLinearMode = 10; // unit 0 generates eye-linear coordinates up to here
constexpr int lastSphereMapMode = 20; // then sphere-map coordinates up to here

constexpr double fanStep = double(0.7692308f); // 1/1.3: degrees per unit of loudness between fans and groups
constexpr double orbitEnd = 12.56;
const Rgb white{1.0f, 1.0f, 1.0f};

} // namespace

TileTrailScene::TileTrailScene(double duration, float, float) : Scene(duration) {
    tile.setColour(white, 1.0f);
}

bool TileTrailScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();

    // Two draws, pair first.
    pairChoice = rand15() % int(std::size(texturePairs));
    modeChoice = rand15() % modeChoices;

    textureA = library->texture(texturePairs[pairChoice].a);
    textureB = library->texture(texturePairs[pairChoice].b);
    return true;
}

void TileTrailScene::update(float level, winampVisModule *, float gain) {
    // 1. The fade, by the seconds of the update before.
    pulse.fade = float(pulse.fade + (pulse.seconds < 16 ? double(0.1f) : -double(0.1f)));

    // 2, 3. Loudness and whole seconds since the start.
    const uint32_t now = platform::tickCount();
    const float L = level * gain;
    pulse.loudness = L;
    pulse.seconds = (now - pulse.startTick) / 1000u;

    // 4. The spin has no constant term: it stands still in silence.
    const double speed = L * double(0.033333335f);
    pulse.spin = float(pulse.spin + speed * speed * pulse.direction);

    // 5, 6. The oscillator turns back at a fortieth of the loudness.
    pulse.swing = float(pulse.swing + pulse.direction * double(0.01f));
    if (0.025 * L < pulse.swing)
        pulse.direction = -1;
    if (-0.025 * L > pulse.swing)
        pulse.direction = 1;

    // 7. The orbit follows the spin; it wraps only upwards.
    orbitAngle = float(orbitAngle + pulse.spin * double(5.2333336e-05f));
    if (orbitAngle > orbitEnd)
        orbitAngle = 0.0f;
}

void TileTrailScene::draw(winampVisModule *) {
    const double L = pulse.loudness;
    const double S = pulse.spin;
    const double phi = orbitAngle;

    // 1. Additive, no depth test; the model-view matrix is the director's identity.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);

    // 2, 3.
    setTextureUnits();
    tile.pointArrays(multitexture);
    setCubeLatticeTileNormal(); // what the sphere-mapped modes read (see the file note)
    inheritNormalisation();

    // 4. The orbit, nearer as the music gets louder, and the tumble.
    glPushMatrix();
    glTranslatef(float(std::cos(phi) * (1 + double(0.016666668f) * L)),
                 float(std::sin(phi) * (1 + double(0.02f) * L)), float(double(0.2f) * L - 25));
    glRotatef(pulse.spin, 0.0f, 0.0f, 1.0f);
    glPushMatrix();
    glRotatef(pulse.spin, 1.0f, 1.0f, 1.0f);

    // 5. Three groups of nine fans; the groups' turns about the vertical axis add up.
    const double fanX = S * (double(0.016666668f) * std::cos(phi) + double(0.0125f) * std::cos(0.5 * phi) +
                             double(0.007142857f) * std::cos(1.5 * phi));
    const double fanY = S * (double(0.016666668f) * std::cos(phi) + double(0.0125f) * std::cos(2 * phi) +
                             double(0.014285714f) * std::cos(1.5 * phi));
    for (int a = 0; a < groups; ++a) {
        glRotatef(float(-fanStep * a * L), 0.0f, 1.0f, 0.0f);
        for (int f = -fanReach; f <= fanReach; ++f) {
            glPushMatrix();
            glRotatef(float(fanStep * f * L), 0.0f, 0.0f, 1.0f);
            glTranslatef(float(fanX), float(fanY), 0.0f);
            glPushMatrix();
            glDisable(GL_DEPTH_TEST);
            drawTrail(a, f);
            glPopMatrix();
            glPopMatrix();
        }
    }

    // 6.
    glPopMatrix();
    glPopMatrix();

    // 7. The depth test back on, and no coordinate generation on unit 1.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
}

void TileTrailScene::setTextureUnits() {
    if (modeChoice <= lastEyeLinearMode) {
        setTileUnit(multitexture, GL_TEXTURE0_ARB, textureA, TileUnit{GL_EYE_LINEAR, true, GL_MODULATE});
        setTileUnit(multitexture, GL_TEXTURE1_ARB, textureB, TileUnit{GL_SPHERE_MAP, false, GL_MODULATE});
        return;
    }
    setTileUnit(multitexture, GL_TEXTURE0_ARB, textureA, TileUnit{GL_SPHERE_MAP, true, GL_MODULATE});
    setTileUnit(multitexture, GL_TEXTURE1_ARB, textureB, TileUnit{GL_SPHERE_MAP, false, GL_MODULATE});
    if (modeChoice <= lastSphereMapMode)
        return;
    // The last modes start from the sphere-map set-up and change both units from there.
    setTileUnit(multitexture, GL_TEXTURE0_ARB, textureA, TileUnit{GL_SPHERE_MAP, false, GL_MODULATE});
    setTileUnit(multitexture, GL_TEXTURE1_ARB, textureB, TileUnit{GL_OBJECT_LINEAR, true, GL_BLEND});
}

// One trail: every tile moved on from the one before and shrunk, so the moves and the shrinking add up.
void TileTrailScene::drawTrail(int a, int f) {
    const double L = pulse.loudness;
    const double phi = orbitAngle;
    const double slowCos = std::cos(double(0.1f) * phi);
    for (int i = 0; i < trailTiles; ++i) {
        const double X = 0.1 * slowCos - (double(0.001f) + double(1.6666667e-05f) * L) * i;
        const double Y = std::sin(X + phi) * (100 - L) * double(0.0076923077f) * slowCos;
        const double Z = slowCos * (0.1 * std::cos(phi) - (double(0.001f) + double(0.00033333333f) * L) * i);
        glTranslatef(float(X), float(Y), float(Z));
        glScalef(0.95f, 0.95f, 0.95f);

        // Turned back so that every tile faces the same way whatever fan and group it is in.
        glPushMatrix();
        glRotatef(float(-fanStep * f * L), 0.0f, 0.0f, 1.0f);
        glRotatef(float(fanStep * a * L), 0.0f, 1.0f, 0.0f);
        glRotatef(-pulse.spin, 1.0f, 1.0f, 1.0f);
        tile.draw();
        glPopMatrix();
    }
}
