// DiscRosetteScene.cpp — four groups of ten discs, 2 units apart in depth, around the view axis as seen
// from (0, 0, 30): the first two groups face each other across the axis, the other two stand at right
// angles to them and spread a little further as the music gets louder. Unit 0 samples the discs' own
// coordinates (the rim at (cos, sin) of each degree, the centre at a point that moves with the loudness);
// unit 1 takes its coordinates from the discs' x and y and blends its texture in.
// Relies on: the director's identity model-view matrix, onto which the draw puts its eye point; the
// projection set up with the display; GL's default generation planes, which no scene of the ring changes;
// the texture environment colour unit 1 blends towards, as GL or the scenes before it leave it.
// Sets for itself: lighting and fog off and the coordinate arrays of both units on (in start), then the eye
// point, both texture units, blending on with (GL_SRC_ALPHA, GL_ONE) and the depth test off.
// Leaves for later scenes: unit 0 with generation off and its object-linear mode modulating, unit 1
// generating object-linear coordinates and blending, unit 1 active, the eye point on the model-view matrix
// (at the depth of the stack it found) and the pastel colour of the last disc. The pulse's motion carries
// over between visits; start restarts its clock and picks a new texture pair.
// The discs come nearer by half the loudness: from about 70 on the nearest pass behind the eye, and at the
// loudest (above about 106) all of them, so very loud music empties the picture until it calms down.
// The first texture pair names texture 23 for both units, one past the library's last (22); the library's
// lookup wraps every index into its range, so that pair draws with picture 1 (index 0) on both units.
// It draws no arrays, so the arrays and pointers earlier scenes left are never read, and changed only by
// start, which switches both units' coordinate arrays on.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision.
#include "scenes/DiscRosetteScene.h"

#include "render/PastelHues.h"

#include <iterator>

namespace {

// Library textures of units 1 and 0; start picks one row at random. Index 23 wraps to 0 in the library.
constexpr DiscTexturePair texturePairs[] = {{23, 23}, {0, 1},  {4, 5},  {14, 1},
                                            {18, 2},  {18, 0}, {11, 3}, {16, 22}};
static_assert(std::size(texturePairs) == 8);

// The pastel hue for a loudness: one step up for every 5 it exceeds up to 45, and back to the first hue
// above 50.
int colourIndex(float L) {
    int c = 0;
    for (int step = 1; step <= 9; ++step)
        if (L > 5 * step)
            c = step;
    if (L > 50)
        c = 0;
    return c;
}

// What every disc of a group shares: all of it follows the loudness L.
struct GroupDiscs {
    float L;
    float centre; // x and y of the disc's centre, off the axis along the diagonal
    float radius;
    float centreCoordinate; // s and t of the centre on unit 0
    Rgb hue;
};

// One group of ten discs under the group's transform, turned by twice the pulse angle; each disc is turned
// a tenth of it more and slid off the axis by a hundredth of the loudness. The rim point carries on from
// disc to disc.
void drawGroup(const GroupDiscs &discs, float spin) {
    glRotatef(float(2.0 * spin), 0.0f, 0.0f, 1.0f);
    DiscRimPoint p{discs.centre, discs.centre};
    for (int k = 0; k < DiscRosetteScene::discsPerGroup; ++k) {
        glColor4f(discs.hue.r, discs.hue.g, discs.hue.b, 0.2f);
        glPushMatrix();
        glRotatef(float(double(0.1f) * spin), 0.0f, 0.0f, 1.0f);
        glTranslatef(float(double(0.01f) * discs.L), 0.0f, 0.0f);
        drawDisc(discs.centre, discs.centre, discs.radius, float(double(0.5f) * discs.L - 2 * k - 5),
                 discs.centreCoordinate, discs.centreCoordinate, p);
        glPopMatrix();
    }
}

} // namespace

DiscRosetteScene::DiscRosetteScene(double duration, float, float) : DiscFamilyScene(duration, texturePairs) {}

void DiscRosetteScene::setTextureUnits() {
    // Unit 0 takes the discs' own coordinates; its object-linear mode waits for a scene that generates. It
    // switches blending on before generation off, unlike the family's other units.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Unit 1 takes its coordinates from the disc's x and y.
    setTextureUnit(GL_TEXTURE1_ARB, overlayTexture, true, GL_OBJECT_LINEAR, GL_BLEND);
}

void DiscRosetteScene::draw(winampVisModule *) {
    const float L = pulse.loudness;
    gluLookAt(0.0, 0.0, 30.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    setTextureUnits();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    const double a = double(0.002f) * L, b = double(0.025f) * L;
    const float s = float(a * a + 1.0);
    const GroupDiscs discs{L, float(double(0.05f) * L), float(b * b + double(1.5f)),
                           float(double(0.1f) * L + double(0.5f)), PastelHues[colourIndex(L)]};

    // The groups at right angles to the first two grow with the square of their scale.
    const float s2 = float(double(s) * s);
    const struct { float turn, scale; } rosette[groups] = {{0.0f, s}, {180.0f, s}, {270.0f, s2}, {90.0f, s2}};
    for (const auto &group : rosette) {
        glPushMatrix();
        glRotatef(group.turn, 0.0f, 0.0f, 1.0f);
        glScalef(group.scale, group.scale, 1.0f);
        drawGroup(discs, pulse.spin);
        glPopMatrix();
    }
}
