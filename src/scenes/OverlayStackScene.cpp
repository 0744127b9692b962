// OverlayStackScene.cpp — seven layers of the overlay painter's rippling grid and wide-angle cube, added onto
// each other. Unit 0 shows one texture on the overlays' own coordinates, unit 1 darkens it by a second one
// generated from the geometry's position; the layers' phases advance with the pulse's spin, and the loudness
// sets their opacity.
// Relies on: GL's default generation planes and texture-environment colour, which no scene of the ring
// changes; nothing else from earlier scenes.
// Sets for itself: lighting and fog off and the coordinate arrays off (in start), the depth test off,
// additive blending, and both texture units in every layer. Leaves for later scenes: the depth test off,
// blending on, GL_TEXTURE_2D on both units, unit 0's sphere-map mode with its generation off, unit 1's
// generation on with the GL_BLEND environment, unit 1 active, the layers' current colour (white at their
// opacity) and the current normal the last overlay sent. The spin keeps turning across visits, so the layers
// never repeat a phase; start only draws new texture choices.
// One departure: the opacity's low byte is taken without ever converting an out-of-range number to an
// integer, so a gain pushed without bound gives a defined opacity (see layerAlpha).
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision.
#include "scenes/OverlayStackScene.h"

#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library textures A and B of each pair; start picks one row at random.
struct TexturePair {
    int A, B;
};
constexpr TexturePair texturePairs[] = {
    {4, 1},  {1, 2},  {3, 2},  {7, 4},  {6, 2},  {5, 1},  {9, 6},  {11, 6},  {13, 6},  // 0 to 8
    {12, 6}, {14, 6}, {15, 6}, {16, 6}, {17, 6}, {18, 6}, {19, 6}, {20, 17}, {21, 15}, // 9 to 17
};
static_assert(std::size(texturePairs) == 18);
constexpr int modeChoices = 34;

// How one layer's units are set: which texture each shows, how unit 0 combines and where unit 1's
// coordinates come from.
struct UnitLayout {
    GLuint unit0Texture;
    GLint unit0Environment;
    GLuint unit1Texture;
    GLint unit1Generation;
};

} // namespace

OverlayStackScene::OverlayStackScene(double duration, float, float) : Scene(duration) {}

bool OverlayStackScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse();

    // Two draws, in this order: the pair, then the layout mode.
    const int r = rand15() % int(std::size(texturePairs));
    choice = r;
    mode = rand15() % modeChoices;

    textures.A = library->texture(texturePairs[r].A);
    textures.B = library->texture(texturePairs[r].B);
    return true;
}

void OverlayStackScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::B);
}

uint8_t OverlayStackScene::layerAlpha(float loudness) {
    const double scaled = loudness * double(0.025f);
    const double square = scaled * scaled;
    // Only the low eight bits of t count, and they are taken from the whole part directly, so that no
    // loudness overflows an integer. An infinite gain leaves no whole part: that draws as silence.
    const double wholeLowBits = std::isfinite(square) ? std::fmod(std::trunc(square), 256.0) : 0.0;
    const unsigned t = unsigned(wholeLowBits);
    return uint8_t((t + 12u) * 5u);
}

void OverlayStackScene::setTextureUnits() {
    const UnitLayout layout = mode <= 18 && choice != 4
                                  ? UnitLayout{textures.A, GL_DECAL, textures.B, GL_OBJECT_LINEAR}
                                  : UnitLayout{textures.B, GL_MODULATE, textures.A, GL_EYE_LINEAR};

    // Unit 0 takes the overlays' own coordinates; its generation mode is set but left off.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, layout.unit0Texture);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, layout.unit0Environment);

    // Unit 1 generates its coordinates from the position, with GL's default planes, and darkens unit 0's
    // colour where its own texture is bright.
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, layout.unit1Texture);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, layout.unit1Generation);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, layout.unit1Generation);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}

void OverlayStackScene::draw(winampVisModule *) {
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);

    // The same state in every layer; only the two phases move on with k.
    const uint8_t alpha = layerAlpha(pulse.loudness);
    const double spin = pulse.spin;
    for (int k = 0; k < layerCount; ++k) {
        glColor4ub(255, 255, 255, alpha);
        setTextureUnits();
        painter.warpedGridOverlay(float(k + (k * double(0.0025f) + double(0.0125f)) * spin));
        painter.spinningCubeOverlay(float(k * (spin * double(0.001f) + 1.0) + spin * double(0.005f)));
    }
}
