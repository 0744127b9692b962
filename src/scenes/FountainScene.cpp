// FountainScene.cpp — five particle fountains under one turning frame: the centre fountain is stepped and
// drawn four times a frame, each time before one corner fountain, so its particles move and fade four times
// as fast and leave four quads a frame along their paths.
// Relies on: the blend function the scenes before it leave, (GL_SRC_ALPHA, GL_ONE) in ring order, and the
// director's identity model-view matrix. Sets for itself: lighting and fog off and the coordinate arrays of
// both units on (in start), both texture units, blending on and the depth test off, and the vertex, colour
// and coordinate arrays on. It draws from arrays without normals and unlit, so it switches the normal array
// off before drawing, rather than leave GL a normal pointer that an earlier scene may since have freed; that
// is the one step it adds.
// Leaves for later scenes: unit 0 with its sphere-map mode and unit 1 with its eye-linear mode, generation
// off on both, unit 1 active and client-active, the normal array off, and the vertex, colour and coordinate
// arrays pointing into the fountains and at constant data. The fountains, hue and hueFrames carry over
// between visits; start rethrows only the first twenty particles of each fountain.
// Silence from the start of a run leaves the fountains' time divisor at 0, so the rethrown particles leave
// the picture at once; the fountain itself keeps the non-finite positions that gives away from GL. Constants
// are the single-precision values the scene was tuned with; the arithmetic on them is done in double
// precision.
#include "scenes/FountainScene.h"

#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <iterator>

namespace {

// Each fountain's gravity, in the order the fountains are built: corners 1 to 4, then the centre.
struct Gravity {
    float x, y, z;
};
constexpr Gravity gravities[FountainScene::fountainCount] = {
    {0.0f, 1.5f, 1.5f}, {0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f},
};

// The corners' respawn base velocities, towards the four diagonals. The centre's depends on the loudness.
struct BaseVelocity {
    float x, y;
};
constexpr BaseVelocity cornerBases[4] = {
    {100.0f, -200.0f}, {-100.0f, -200.0f}, {-100.0f, 200.0f}, {100.0f, 200.0f}};

// Library textures of units 1 and 0; start picks one row at random.
struct TexturePair {
    int overlay, base;
};
constexpr TexturePair texturePairs[] = {
    {0, 5},  {1, 5},  {2, 5},  {1, 2},  {1, 3},  {4, 3},  {10, 11}, {11, 13}, {13, 12}, // 0 to 8
    {12, 4}, {14, 7}, {15, 3}, {16, 2}, {17, 4}, {18, 2}, {19, 4},  {20, 17}, {21, 15}, // 9 to 17
};
static_assert(std::size(texturePairs) == 18);

} // namespace

FountainScene::FountainScene(double duration, float, float)
    : Scene(duration), fountains{
                           {gravities[0].x, gravities[0].y, gravities[0].z},
                           {gravities[1].x, gravities[1].y, gravities[1].z},
                           {gravities[2].x, gravities[2].y, gravities[2].z},
                           {gravities[3].x, gravities[3].y, gravities[3].z},
                           {gravities[4].x, gravities[4].y, gravities[4].z},
                       } {}

bool FountainScene::start(TextureLibrary *library) {
    // The common reset, with the fountains rethrown between its lighting half and its array half.
    switchOffLighting();
    for (int f = 0; f < fountainCount; ++f)
        fountains[f].restart(gravities[f].x, gravities[f].y, gravities[f].z);
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    pulse.restartPulse();

    mode = rand15() % int(std::size(texturePairs));
    overlayTexture = library->texture(texturePairs[mode].overlay);
    baseTexture = library->texture(texturePairs[mode].base);
    return true;
}

void FountainScene::update(float level, winampVisModule *, float gain) {
    pulse.stepPulse(level, gain, ScenePulse::Variant::A);
}

void FountainScene::setTextureUnits() {
    // Unit 0 modulates the particle colour by the base texture; its sphere-map mode is set but stays off.
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, baseTexture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Unit 1 blends the overlay in on the quads' own coordinates; its eye-linear mode stays off too.
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, overlayTexture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}

void FountainScene::draw(winampVisModule *vis) {
    const float L = pulse.loudness;
    const float spin = pulse.spin;
    setTextureUnits();

    // The fountains' quads come from arrays; blended with whatever function the scene before left.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);

    // A new hue every 26 frames, round the twelve pastel colours.
    if (hueFrames > 25) {
        hueFrames = 0;
        hue = (hue + 1) % 12;
    }

    glRotatef(spin, 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, float(double(0.1f) * L - 10.0));

    // The centre throws up and slightly sideways with the loudness; each corner towards its diagonal.
    const float centreBaseX = float(L * double(0.03125f));
    for (int corner = 0; corner < 4; ++corner) {
        glPushMatrix();
        fountains[centre].stepAndDraw(L, vis, spin, centreBaseX, 4.0f, hue);
        fountains[corner].stepAndDraw(L, vis, spin, cornerBases[corner].x, cornerBases[corner].y, hue);
        glPopMatrix();
    }

    ++hueFrames;
}
