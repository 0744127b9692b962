// DiscColumnScene.cpp — one stack of thirty discs on the view axis, 2 units apart in depth from the eye's
// own depth backwards, added onto the picture. Generation is off on both texture units, so unit 0 samples
// the discs' own coordinates (the rim at (cos, sin) of each degree, the centre at a point that moves with
// the loudness); unit 1 blends its texture in at the one coordinate it holds, since the discs send
// coordinates for unit 0 only. That coordinate is GL's (0, 0), which no scene of the ring changes, and the
// environment colour GL's black, so every disc keeps one minus the overlay's texel there, the mean of its
// four corner pixels: an overlay with a bright corner would leave the discs black. Both overlays, pictures 2
// and 3 (library indices 1 and 2), are painted dark around their corners for this scene (the nebula's thin
// violet gas, the marble's black stone), so all six pairs show their discs, dimmed by a few per cent.
// Relies on: the director's identity model-view matrix; the projection set up with the display; unit 1's
// current texture coordinate and texture environment colour as GL or the scenes before it leave them.
// Sets for itself: lighting and fog off and the coordinate arrays of both units on (in start), then both
// texture units, blending on with (GL_SRC_ALPHA, GL_ONE) and the depth test off. Fog stays off: start
// switched it off and the draw leaves it alone.
// Leaves for later scenes: generation off on both units with the sphere-map mode set (unit 0 modulating,
// unit 1 blending), unit 1 active, and the current colour of the last disc. The pulse's motion carries
// over between visits; start restarts its clock and picks a new texture pair.
// It draws no arrays, so the arrays and pointers earlier scenes left are never read, and changed only by
// start, which switches both units' coordinate arrays on.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision.
#include "scenes/DiscColumnScene.h"

#include "render/rand15.h"

#include <iterator>

namespace {

// Library textures of units 1 and 0; start picks one row at random.
constexpr DiscTexturePair texturePairs[] = {{1, 2}, {2, 1}, {1, 1}, {2, 2}, {2, 2}, {1, 1}};
static_assert(std::size(texturePairs) == 6);

} // namespace

DiscColumnScene::DiscColumnScene(double duration, float, float) : DiscFamilyScene(duration, texturePairs) {}

void DiscColumnScene::draw(winampVisModule *) {
    const float L = pulse.loudness;
    // Both units take the coordinates they are given: the sphere-map mode is set with generation off, where
    // it does nothing until a later scene switches generation on.
    setTextureUnit(GL_TEXTURE0_ARB, baseTexture, false, GL_SPHERE_MAP, GL_MODULATE);
    setTextureUnit(GL_TEXTURE1_ARB, overlayTexture, false, GL_SPHERE_MAP, GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    // Every disc turns with the whole pulse angle and slides off the axis by a hundredth of the loudness.
    const double grow = L * double(0.016666668f);
    const float radius = float(grow * grow + 1.0);
    const double push = double(0.1f) * L;
    const float centreCoordinate = float(double(0.02f) * L + double(0.5f));
    glPushMatrix();
    DiscRimPoint p{0.0f, 0.0f};
    for (int j = 0; j < discsPerStack; ++j) {
        glColor4ub(0, GLubyte(rand15() % 256), 250, GLubyte(90 - 3 * j));
        glPushMatrix();
        glRotatef(pulse.spin, 0.0f, 0.0f, 1.0f);
        glTranslatef(float(double(0.01f) * L), 0.0f, 0.0f);
        drawDisc(0.0f, 0.0f, radius, float(push - 2 * j), centreCoordinate, centreCoordinate, p);
        glPopMatrix();
    }
    glPopMatrix();
}
