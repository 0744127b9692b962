// The fountain scene on a real GL context with the plug-in's pictures: the 2000 random numbers its
// construction takes and the order in which its fountains take them, the texture pair its start picks after
// rethrowing the fountains and how its draw leaves the two units, how the hue steps every 26 frames round
// the twelve pastel colours and reaches the fountains, and the direction each fountain throws in.
//
// Random numbers here are worked out from the generator's rule (state := state × 214013 + 2531011 mod 2³²,
// result (state >> 16) & 0x7FFF) with a line of python3, never with the scene's own expressions.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/FountainScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Particle = ParticleFountain::Particle;

class FountainSceneGL : public SceneGLTest {
  protected:
    void SetUp() override {
        SceneGLTest::SetUp();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        scene.reset();
        SceneGLTest::TearDown();
    }

    void build() {
        scene = std::make_unique<FountainScene>(40.0, 64.0f, 64.0f);
        scene->start(library());
    }

    // One frame as the director runs it.
    void frame(float level) {
        scene->update(level, &vis, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(&vis);
    }

    static inline winampVisModule vis{}; // silent: every waveform byte 0
    std::unique_ptr<FountainScene> scene;
};

TEST_F(FountainSceneGL, ConstructionThrowsCornersOneToFourThenTheCentreWith2000Numbers) {
    // From seed 0: five fountains × 100 slots × 4 numbers. The state after 2000 numbers is 837154896.
    seedRand15(0);
    scene = std::make_unique<FountainScene>(40.0, 640.0f, 480.0f);
    EXPECT_EQ(rand15State(), 837154896u);

    // Numbers 1 to 4 are 38, 7719, 21238, 2437 (corner 1, slot 0); 401 to 404 are 8516, 23538, 21291, 1314
    // (corner 2, slot 0); 1997 to 2000 are 8450, 25712, 10051, 12773 (the centre, slot 99). A slot's fade is
    // (r mod 100) / 1000 + 0.003, its velocity ((r mod 50) − 26, − 25, − 25) × 10.
    struct Case {
        int fountain, slot;
        float fade, xi, yi, zi;
        float xg, yg, zg;
    } cases[] = {
        {0, 0, 0.041f, -70, 130, 120, 0, 1.5f, 1.5f},
        {1, 0, 0.019f, 120, 160, -110, 0, 1.5f, 0},
        {FountainScene::centre, 99, 0.053f, -140, -240, -20, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const Particle &p = scene->fountains[c.fountain].particles[c.slot];
        SCOPED_TRACE(testing::Message() << "fountain " << c.fountain << " slot " << c.slot);
        EXPECT_TRUE(p.active);
        EXPECT_EQ(p.life, 1.0f);
        EXPECT_FLOAT_EQ(p.fade, c.fade);
        EXPECT_EQ(p.xi, c.xi);
        EXPECT_EQ(p.yi, c.yi);
        EXPECT_EQ(p.zi, c.zi);
        EXPECT_EQ(p.xg, c.xg);
        EXPECT_EQ(p.yg, c.yg);
        EXPECT_EQ(p.zg, c.zg);
    }
}

TEST_F(FountainSceneGL, StartRethrowsTheFountainsThenPicksTheTexturePairAndDrawSetsBothUnits) {
    // Each seed is the generator stepped back 401 numbers from a state whose next number is the value, so
    // that the value is the one start draws after the 400 of the fountains' rethrows.
    struct Case {
        uint32_t seed;
        int value, mode, overlay, base;
    } cases[] = {
        {3422557425u, 35, 17, 21, 15},
        {2543523057u, 18, 0, 0, 5},
        {2853770481u, 24, 6, 10, 11},
        {1767904497u, 3, 3, 1, 2},
    };
    build();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "random value " << c.value);
        const float kept = scene->fountains[0].particles[20].life;
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->overlayTexture, library()->texture(c.overlay));
        EXPECT_EQ(scene->baseTexture, library()->texture(c.base));
        // The first twenty slots of every fountain are thrown again with life 5; the rest keep theirs.
        for (const ParticleFountain &fountain : scene->fountains)
            EXPECT_EQ(fountain.particles[19].life, 5.0f);
        EXPECT_EQ(scene->fountains[0].particles[20].life, kept);

        glEnableClientState(GL_NORMAL_ARRAY); // as the level cube and several scenes leave it
        frame(20.0f);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, library()->texture(c.base), false, false, GL_SPHERE_MAP,
                                    GL_SPHERE_MAP, GL_MODULATE}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, library()->texture(c.overlay), false, false, GL_EYE_LINEAR,
                                    GL_EYE_LINEAR, GL_BLEND}));
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << "no normal pointer of its own, drawn unlit";
    }
}

TEST_F(FountainSceneGL, HueMovesOnEvery26FramesAndWrapsFromElevenToZero) {
    // The hue moves on at the start of frames 27, 53, ..., 287 (to 11) and 313 (back to 0). Silence keeps the
    // frames cheap: the particles leave the picture at once.
    struct Case {
        int frames, hue;
    } cases[] = {{1, 0},    {26, 0},   {27, 1},   {52, 1},  {53, 2},
                 {286, 10}, {287, 11}, {312, 11}, {313, 0}, {339, 1}};
    build();
    int drawn = 0;
    for (const Case &c : cases) {
        while (drawn < c.frames) {
            frame(0.0f);
            ++drawn;
            ASSERT_GE(scene->hue, 0) << "frame " << drawn;
            ASSERT_LE(scene->hue, 11) << "frame " << drawn;
        }
        EXPECT_EQ(scene->hue, c.hue) << "after " << c.frames << " frames";
    }
}

TEST_F(FountainSceneGL, ParticlesThrownAgainTakeTheColourOfTheCurrentHue) {
    // Frames 287 to 312 hand hue 11, (1.0, 0.5, 0.75), to the fountains; a slot whose life runs out in one
    // of them is thrown again in that colour.
    build();
    for (int f = 1; f < 287; ++f)
        frame(0.0f);
    Particle &p = scene->fountains[2].particles[50];
    p.life = 0.0f;
    frame(0.0f);
    EXPECT_EQ(scene->hue, 11);
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_EQ(p.r, 1.0f);
    EXPECT_EQ(p.g, 0.5f);
    EXPECT_EQ(p.b, 0.75f);
}

TEST_F(FountainSceneGL, CornersThrowTowardsTheirDiagonalsAndTheCentreUpwards) {
    // A slot thrown again gets velocity ((r mod 60) − 32 + baseX, (r mod 60) − 30 + baseY): x within −32 to
    // +27 and y within −30 to +29 of the fountain's base. The corners' bases are (±100, ±200); the centre's
    // (L / 32, 4), (2, 4) at loudness 64. With the spin at 0 and a silent waveform no gravity drifts, so the
    // centre's three further steps in the frame leave its zero gravity and the new velocity as they are.
    struct Case {
        int fountain;
        float xLow, xHigh, yLow, yHigh;
    } cases[] = {
        {0, 68, 127, -230, -171},   // corner 1: (100, −200)
        {1, -132, -73, -230, -171}, // corner 2: (−100, −200)
        {2, -132, -73, 170, 229},   // corner 3: (−100, 200)
        {3, 68, 127, 170, 229},     // corner 4: (100, 200)
        {FountainScene::centre, -30, 29, -26, 33},
    };
    build();
    scene->pulse.loudness = 64.0f;
    scene->pulse.spin = 0.0f;
    for (const Case &c : cases)
        scene->fountains[c.fountain].particles[10].life = 0.0f;
    glLoadIdentity();
    scene->draw(&vis);
    for (const Case &c : cases) {
        const Particle &p = scene->fountains[c.fountain].particles[10];
        SCOPED_TRACE(testing::Message() << "fountain " << c.fountain);
        EXPECT_GT(p.life, 0.5f) << "thrown again this frame";
        EXPECT_GE(p.xi, c.xLow);
        EXPECT_LE(p.xi, c.xHigh);
        EXPECT_GE(p.yi, c.yLow);
        EXPECT_LE(p.yi, c.yHigh);
    }
}

TEST_F(FountainSceneGL, ThePictureTurnsWithTheSpinAndComesNearerAsTheMusicGetsLouder) {
    // One particle left, at (2, 0, 0) in corner 1: its quad is centred on (2, 0, −12) before the frame's turn
    // by the spin about the view axis and its shift by 0.1 L − 10 along it.
    struct Case {
        float loudness, spin;
        double x, y, z; // the quad's centre in eye coordinates
    } cases[] = {
        {0, 0, 2, 0, -22},
        {60, 90, 0, 2, -16},
        {127, 180, -2, 0, -9.3},
        {30, -90, 0, -2, -19},
    };
    build();
    constexpr double extent = 30;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness << ", spin " << c.spin);
        for (ParticleFountain &fountain : scene->fountains)
            for (Particle &p : fountain.particles)
                p.active = false;
        Particle &p = scene->fountains[0].particles[0];
        p.active = true;
        p.life = 1.0f;
        p.x = 2.0f;
        p.y = p.z = 0.0f;
        scene->pulse.loudness = c.loudness;
        scene->pulse.spin = c.spin;
        glLoadIdentity();
        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(GL_3D, [&] { scene->draw(&vis); });
        ASSERT_FALSE(drawn.empty());
        double x = 0, y = 0, z = 0;
        int vertices = 0;
        for (const FeedbackPolygon &polygon : drawn)
            for (const FeedbackVertex &window : polygon) {
                x += (2.0 * (window.x - viewport[0]) / viewport[2] - 1.0) * extent;
                y += (2.0 * (window.y - viewport[1]) / viewport[3] - 1.0) * extent;
                z += -(2.0 * window.z - 1.0) * extent;
                ++vertices;
            }
        EXPECT_NEAR(x / vertices, c.x, 1e-3);
        EXPECT_NEAR(y / vertices, c.y, 1e-3);
        EXPECT_NEAR(z / vertices, c.z, 1e-3);
        EXPECT_NEAR(coveredArea(drawn) * std::pow(2 * extent / viewport[2], 2), 1.0, 1e-3) << "one unit quad";
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace
