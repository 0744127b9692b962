// DiscTunnelScene.cpp — two stacks of thirty discs, 2 units apart in depth from 10 units ahead, fogged and
// added onto the picture. Both texture units take their coordinates from the discs' positions (s = x, t = y
// of GL's default object planes), so the explicit coordinates drawDisc sends are not used here; the family's
// other scenes use them. Here too are the disc and the start and update the family shares.
// Relies on: the director's identity model-view matrix; GL's default generation planes, which no scene of
// the ring changes; the fog colour the scenes before it leave. Sets for itself: lighting and fog reset and
// the coordinate arrays of both units on (in start), then the fog mode and density, fog on, both texture
// units, blending on with (GL_SRC_ALPHA, GL_ONE) and the depth test off.
// Leaves for later scenes: fog on, both units generating object-linear coordinates (unit 0 modulating, unit
// 1 decaled), unit 1 active, and the current colour of the last disc.
// One step added: the fog mode and density are set to the values ring order gives them (the cube lattice's)
// rather than taken as found, because the scene can also be reached without any scene having set them, and
// then GL's own fog hides the whole picture. The pulse's motion carries over between
// visits; start restarts its clock and picks a new texture pair.
// It draws no arrays, so the arrays and pointers earlier scenes left are never read, and changed only by
// start, which switches both units' coordinate arrays on.
// Constants are the single-precision values the scene was tuned with; the arithmetic on them is done in
// double precision.
#include "scenes/DiscTunnelScene.h"

#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Library textures of units 1 and 0; start picks one row at random.
constexpr DiscTexturePair texturePairs[] = {{1, 2}, {2, 1}, {1, 1}, {2, 2}, {2, 2}};
static_assert(std::size(texturePairs) == 5);

constexpr int rimSteps = 361; // degrees 0 to 360: the last rim point closes the disc at the top

// The sines and cosines every disc needs, worked out once: those of each rim angle in double precision,
// and the texture coordinate (cos, sin) of the angle before, rounded to single precision first.
struct RimTable {
    double sine[rimSteps], cosine[rimSteps];
    float previousS[rimSteps], previousT[rimSteps];
};

RimTable makeRimTable() {
    constexpr double degree = 0.01745329250018306; // the constant the discs were made with
    RimTable table{};
    float previous = 0.0f; // the angle before degree 0 counts as 0
    for (int k = 0; k < rimSteps; ++k) {
        const double angle = k * degree;
        table.sine[k] = std::sin(angle);
        table.cosine[k] = std::cos(angle);
        table.previousS[k] = float(std::cos(double(previous)));
        table.previousT[k] = float(std::sin(double(previous)));
        previous = float(angle);
    }
    return table;
}

const RimTable &rimTable() {
    static const RimTable table = makeRimTable();
    return table;
}

} // namespace

void drawDisc(float cx, float cy, float radius, float z, float s0, float t0, DiscRimPoint &p) {
    const RimTable &rim = rimTable();
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < rimSteps; ++k) {
        const DiscRimPoint q{float(radius * rim.sine[k] + cx), float(radius * rim.cosine[k] + cy)};
        glTexCoord2f(s0, t0);
        glVertex3f(cx, cy, z);
        glTexCoord2f(rim.previousS[k], rim.previousT[k]);
        glVertex3f(p.x, p.y, z);
        glTexCoord2f(rim.previousS[k], rim.previousT[k]);
        glVertex3f(q.x, q.y, z);
        p = q;
    }
    glEnd();
}

bool DiscFamilyScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, true);
    pulse.restartPulse();

    mode = rand15() % int(pairs.size());
    overlayTexture = library->texture(pairs[size_t(mode)].overlay);
    baseTexture = library->texture(pairs[size_t(mode)].base);
    return true;
}

void DiscFamilyScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
}

void DiscFamilyScene::setTextureUnit(GLenum unit, GLuint texture, bool generate, GLint generationMode,
                                     GLint environment) {
    multitexture.activeTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    if (generate) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generationMode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generationMode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
}

DiscTunnelScene::DiscTunnelScene(double duration, float, float) : DiscFamilyScene(duration, texturePairs) {}

void DiscTunnelScene::draw(winampVisModule *) {
    const float L = pulse.loudness;
    // The fog mode and density are the ones the cube lattice leaves in ring order, set again here: reached
    // by Left from the first scene no scene has set any, and GL's own would fog every disc to black. The fog
    // colour, which follows the lattice's last loudness, stays as the scenes before left it.
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogf(GL_FOG_DENSITY, 0.01f);
    glEnable(GL_FOG);
    // Both units take their coordinates from the disc's x and y; unit 1 decals its texture over unit 0's.
    setTextureUnit(GL_TEXTURE0_ARB, baseTexture, true, GL_OBJECT_LINEAR, GL_MODULATE);
    setTextureUnit(GL_TEXTURE1_ARB, overlayTexture, true, GL_OBJECT_LINEAR, GL_DECAL);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    // The common centre circles the axis far too slowly to see in a run; its distance grows with L.
    const double theta = pulse.seconds * double(0.0001f);
    const double r = double(0.1f) * L + double(0.3f);
    const float cx = float(r * std::cos(theta)), cy = float(r * std::sin(theta));

    const double grow = L * double(0.016666668f);
    const float radius = float(grow * grow + 1.0);
    const double push = double(0.05f) * L;
    const float s0 = float(double(0.02f) * L + double(0.5f)), t0 = float(double(0.01f) * L + double(0.5f));
    for (int half = 0; half < 2; ++half) {
        glPushMatrix();
        glRotatef(float(180 * half), 0.0f, 0.0f, 1.0f);
        DiscRimPoint p{cx, cy};
        for (int j = 0; j < discsPerStack; ++j) {
            glColor4ub(0, GLubyte(rand15() % 256), 250, GLubyte(120 - 3 * j));
            glPushMatrix();
            glRotatef(float(double(0.1f) * pulse.spin), 0.0f, 0.0f, 1.0f);
            glTranslatef(float(double(0.01f) * L), 0.0f, float(push * push - 10.0));
            drawDisc(cx, cy, radius, float(push - 2 * j), s0, t0, p);
            glPopMatrix();
        }
        glPopMatrix();
    }
}
