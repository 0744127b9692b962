// CubeStackScene.cpp — seven glowing cubes stacked on the view axis. In silence all seven sit at z = −20, all
// of one size; as the level rises they fan out towards (and past) the viewer, the first drawn nearest and the
// last drawn largest, grow, shift colour through the cube's bands, and the stack turns faster with the square
// of the level.
// Relies on: the director's identity model-view matrix, and, while the cube sphere-maps unit 0, normalisation
// as the scenes before it leave it, since the cube's normals are half length. Sets for itself: lighting, fog
// and colour material off, depth test off, additive blending. Leaves for later scenes: the depth test off,
// the level cube's light, material and texture-unit modes (unit 1 active), and the vertex, normal, colour and
// texture-coordinate arrays enabled on the cube's live arrays. spin, swing and direction carry over from one
// visit to the next; start only picks new textures, restarts the seconds count and moves the cube's texture
// mode on.
#include "scenes/CubeStackScene.h"

#include "platform/platform.h"
#include "render/ScenePulse.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <cmath>
#include <iterator>

namespace {

// Texture pairs of cube units 0 and 1, as TextureLibrary indices; start picks one row at random.
struct TexturePair {
    int unit0, unit1;
};
constexpr TexturePair texturePairs[] = {
    {22, 1}, {1, 0},  {0, 2},   {1, 4},  {3, 21}, {21, 3}, {10, 7},  {11, 3},  {13, 21}, {12, 4}, // 0 to 9
    {14, 7}, {15, 3}, {16, 21}, {17, 4}, {18, 2}, {19, 4}, {20, 17}, {21, 15}, {1, 22},           // 10 to 18
};
static_assert(std::size(texturePairs) == 19);

constexpr int stackDepth = 7;

} // namespace

CubeStackScene::CubeStackScene(double duration, float, float)
    : Scene(duration), cube(std::make_unique<LevelCube>()) {}

bool CubeStackScene::start(TextureLibrary *library) {
    cube->prepare();

    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    startTick = platform::tickCount();

    const TexturePair &pair = texturePairs[rand15() % int(std::size(texturePairs))];
    textures = {library->texture(pair.unit0), library->texture(pair.unit1)};
    return true;
}

void CubeStackScene::update(float level, winampVisModule *, float gain) {
    loudness = level * gain;
    seconds = (platform::tickCount() - startTick) / 1000u;

    // Spin: one degree a frame, plus a level-squared part that rocks with the oscillator's direction.
    const double speed = loudness * double(0.033333335f);
    spin = float(spin + direction * speed * speed + 1.0);

    // Swing: a step that shrinks to nothing in silence, turned back at a band that widens with the level.
    swing = float(swing + direction * std::cos(seconds * double(loudness) * double(0.0033333334f)) *
                              loudness * double(0.05f) * double(0.01f));
    if (swing > double(0.09375f) * loudness)
        direction = -1;
    if (swing < -double(0.09375f) * loudness)
        direction = 1;
}

void CubeStackScene::draw(winampVisModule *) {
    switchOffLighting();
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);

    // Nearest cube first: n runs 10 down to 4, the later cubes further back and larger.
    const double spread = loudness * double(0.02f);
    for (int k = 0; k < stackDepth; ++k) {
        const int n = 10 - k;
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, float(spread * spread * n - 20.0));
        glPushMatrix();
        cube->setLevel(float(loudness * double(0.1f)));
        cube->draw(float(1.0 - loudness * double(0.008333334f)), 0.1f, textures.data(),
                   float(k * double(loudness) * double(0.01f) + double(0.1f)), spin);
        glPopMatrix();
        glPopMatrix();
    }
}
