// StrandStarScene.cpp — one strand of light compiled into a list each frame and replayed 24 times: three
// groups of eight, group g turned by 45 g degrees about y and copy j within it by 45 j degrees about z, the
// whole star turned by twice the pulse's angle. Added onto the picture with (GL_SRC_ALPHA, GL_ONE), without
// depth testing. In silence the strand lies flat and reaches about 1.05 high at its far end; the square of
// the loudness lifts its far end (400 units at a loudness of 100, well past the camera) and twists it out of
// its plane, and the camera comes nearer and, near the loudest, through the star.
// Relies on: the director's identity model-view matrix, under which the light is placed at the eye before
// the camera is set; nothing else from earlier scenes. Sets for itself: lighting and fog off and the
// texture-coordinate arrays off (in start); the light's position, unit 0's texture and generation, unit 1's
// texturing off, blending, the depth test and mask (in draw). The strand carries its own texture
// coordinates; it is drawn unlit in immediate mode and reads no array.
// Leaves for later scenes: GL_LIGHT0 at the eye and switched on, with lighting off; blending and the depth
// test off, the depth mask on, the blend function (GL_SRC_ALPHA, GL_ONE); unit 0 active with the spare
// picture bound, its generation off in sphere-map mode; unit 1 untextured; the current colour
// (1, 1, 1, 0.2). The pulse's motion carries over between visits.
// The time value of the camera and of the strand's phase is the pulse's scene clock, restarted in start and
// stepped in update, so that the camera sways and the strand ripples along itself.
// One departure: where glGenLists gives no name, the strand is neither recorded nor replayed (a list named 0
// can be neither made nor called), and the frame shows nothing; the strand's texture and the opaque white
// then stay as state. No list name outlives the draw that made it. Constants are the single-precision values
// the scene was tuned with; the arithmetic on them is done in double precision and stored in single, as
// everywhere in the scenes.
#include "scenes/StrandStarScene.h"

#include "render/InheritedLighting.h"
#include "render/drawRibbon.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// TextureLibrary indices of each mode's pair.
struct TexturePair {
    int spare, strand;
};
constexpr TexturePair texturePairs[] = {{0, 4}, {1, 0}, {0, 2}, {1, 4}, {2, 2}, {4, 1}};
static_assert(std::size(texturePairs) == 6);

constexpr int starGroups = 3, strandsPerGroup = 8;

double squared(double x) { return x * x; }

} // namespace

StrandStarScene::StrandStarScene(double duration, ScriptTextureSet *, SphereMeshSet *, float, float)
    : Scene(duration) {}

bool StrandStarScene::start(TextureLibrary *library) {
    resetSceneGL(multitexture, false);
    pulse.restartPulse(true);
    mode = rand15() % int(std::size(texturePairs));
    spareTexture = library->texture(texturePairs[mode].spare);
    strandTexture = library->texture(texturePairs[mode].strand);
    return true;
}

void StrandStarScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
    pulse.stepClock();
}

void StrandStarScene::draw(winampVisModule *) {
    const double S = pulse.spin;
    const double L = pulse.loudness;
    const double u = pulse.clockTotal;
    const double T = 2.0 * u;

    // The list lives only within this draw.
    strandList = generateLists(1);
    setTextureUnits();

    // Placed while the matrix is still the director's identity, so the light sits at the eye; lighting
    // stays off here.
    setLight0AtEye();
    glEnable(GL_LIGHT0);

    placeCamera(u, L);
    setStrandState();
    // Without a name from GL there is no star this frame: glNewList and glCallList refuse the name 0 with an
    // error, and the strand would be drawn once outside the star.
    if (strandList != 0) {
        recordStrand(T, L);
        drawStar(S);
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void StrandStarScene::setTextureUnits() {
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, strandTexture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);

    multitexture.activeTexture(GL_TEXTURE0_ARB);
    // Not in effect: generation is off when the strand is drawn.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

void StrandStarScene::placeCamera(double u, double L) {
    eye.x = float(5.0 * std::sin(double(0.21f) * u));
    eye.y = float(5.0 * std::cos(double(0.31f) * u));
    eye.z = float(squared(L * double(0.033333335f)) + 4.0 * std::sin(double(1.01f) * u + 2.0) - 15.0);
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

void StrandStarScene::setStrandState() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, strandTexture);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void StrandStarScene::recordStrand(double T, double L) {
    // Divided by the points left to the end, the strand grows from almost nothing at the centre to its full
    // height at the last point; in silence (Q = 0) it lies in the plane z = 0.
    const double Q = squared(double(0.2f) * L);
    for (int i = 0; i < strandPointCount; ++i) {
        const double n = strandPointCount - i;
        strandPoints[i].x = float(double(0.1f) * i);
        strandPoints[i].y = float((std::sin(double(0.2f) * i - double(0.9054922f) * T) +
                                   double(0.05f) * std::sin(double(0.5f) * i) + Q) /
                                  n);
        strandPoints[i].z = float(Q * std::sin(double(0.1f) * i - double(0.67911917f) * T) / n);
    }
    glNewList(strandList, GL_COMPILE);
    drawRibbon(strandPoints, strandPointCount, 0.2f, eye);
    glEndList();
}

void StrandStarScene::drawStar(double S) {
    // Each group's eight turns about z add up to a full turn, so group g stands turned by 45 g degrees about
    // y. The spare texture and the faint colour after each group are replaced before the next copy; only
    // the last group's remain, as state for later scenes.
    glPushMatrix();
    glRotatef(float(2.0 * S), 0.0f, 0.0f, 1.0f);
    for (int group = 0; group < starGroups; ++group) {
        glRotatef(45.0f, 0.0f, 1.0f, 0.0f);
        for (int j = 0; j < strandsPerGroup; ++j) {
            glRotatef(45.0f, 0.0f, 0.0f, 1.0f);
            glBindTexture(GL_TEXTURE_2D, strandTexture);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glCallList(strandList);
        }
        glBindTexture(GL_TEXTURE_2D, spareTexture);
        glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
    }
    glPopMatrix();
    glDeleteLists(strandList, 1);
}
