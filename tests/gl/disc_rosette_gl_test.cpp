// The disc rosette scene on a real GL context with the plug-in's pictures: where the ten discs of its four
// groups sit and how large they are, as GL receives them (feedback mode), quiet and loud; the pastel colour
// that steps with the loudness; the texture pair its start picks, the one past the library's last picture
// included, and how its draw leaves the two units; and that its frames leave the model-view stack as deep
// as they found it, however long it runs and however often it starts again.
//
// Random numbers here are worked out from the generator's rule (state := state × 214013 + 2531011 mod 2³²,
// result (state >> 16) & 0x7FFF) with a line of python3, never with the scene's own expressions.
#include "discs.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/DiscRosetteScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int discs = DiscRosetteScene::groups * DiscRosetteScene::discsPerGroup;

class DiscRosetteGL : public OneSceneGLTest<DiscRosetteScene> {
  protected:
    std::unique_ptr<DiscRosetteScene> makeScene() override {
        return std::make_unique<DiscRosetteScene>(40.0, 64.0f, 64.0f);
    }

    // Sets the pulse as a frame would leave it, without the pulse's own arithmetic.
    void pose(float loudness, float spin) {
        scene->pulse.loudness = loudness;
        scene->pulse.spin = spin;
    }

    std::vector<DrawnDisc> drawnDiscs() {
        return ::drawnDiscs(GL_3D_COLOR, 80.0, [&] { scene->draw(&vis); });
    }
};

TEST_F(DiscRosetteGL, FourGroupsOfTenDiscsStandRoundTheAxisSeenFromThirtyUnitsAway) {
    // Disc centre (0.05 L, 0.05 L), shifted by (0.01 L, 0) and turned by 2.1 spin, then by the group's turn
    // (0°, 180°, 270°, 90°) and scale (s = (0.002 L)² + 1 for the first two groups, s² for the others).
    // Radius ((0.025 L)² + 1.5) times the group's scale; depth 0.5 L − 2k − 5, 30 further from the eye.
    struct Group {
        double x, y, radius;
    };
    struct Case {
        float loudness, spin;
        Group groups[4];
        double nearest; // eye depth of each group's disc 0; disc k lies 2k further
    } cases[] = {
        {0, 0, {{0, 0, 1.5}, {0, 0, 1.5}, {0, 0, 1.5}, {0, 0, 1.5}}, -35},
        // (6, 5) × 1.04 and radius 7.75 × 1.04; the others (6, 5) turned a quarter × 1.0816, radius 8.3824
        {100,
         0,
         {{6.24, 5.2, 8.06}, {-6.24, -5.2, 8.06}, {5.408, -6.4896, 8.3824}, {-5.408, 6.4896, 8.3824}},
         15},
        // (1.2, 1) turned by 63° is (−0.346218, 1.523198); × 1.0016 and × 1.00320256, radius 1.75 as much
        {20,
         30,
         {{-0.346772, 1.525635, 1.7528},
          {0.346772, -1.525635, 1.7528},
          {1.528076, 0.347327, 1.755604},
          {-1.528076, -0.347327, 1.755604}},
         -25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness << ", spin " << c.spin);
        pose(c.loudness, c.spin);
        const std::vector<DrawnDisc> drawn = drawnDiscs();
        ASSERT_EQ(drawn.size(), size_t(discs));
        for (int i = 0; i < discs; ++i) {
            const int group = i / DiscRosetteScene::discsPerGroup, k = i % DiscRosetteScene::discsPerGroup;
            SCOPED_TRACE(testing::Message() << "group " << group + 1 << ", disc " << k);
            EXPECT_NEAR(drawn[i].x, c.groups[group].x, 2e-4);
            EXPECT_NEAR(drawn[i].y, c.groups[group].y, 2e-4);
            EXPECT_NEAR(drawn[i].radius, c.groups[group].radius, 2e-4);
            EXPECT_NEAR(drawn[i].z, c.nearest - 2 * k, 1e-3);
        }
    }
}

TEST_F(DiscRosetteGL, TheColourStepsThroughThePastelHuesEveryFiveOfLoudnessAndStartsAgainAboveFifty) {
    // One hue more for each of 5, 10, ..., 45 that the loudness exceeds; the first hue again above 50.
    struct Case {
        float loudness;
        float r, g, b; // the pastel hue of that step
    } cases[] = {
        {0, 1.0f, 0.5f, 0.5f},      // 0
        {5, 1.0f, 0.5f, 0.5f},      // 0: 5 is not exceeded
        {5.5f, 1.0f, 0.75f, 0.5f},  // 1
        {12, 1.0f, 1.0f, 0.5f},     // 2
        {45, 0.5f, 0.5f, 1.0f},     // 8
        {45.5f, 0.75f, 0.5f, 1.0f}, // 9
        {50, 0.75f, 0.5f, 1.0f},    // 9
        {51, 1.0f, 0.5f, 0.5f},     // 0 again
        {127, 1.0f, 0.5f, 0.5f},    // 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness);
        pose(c.loudness, 0);
        const std::vector<DrawnDisc> drawn = drawnDiscs();
        ASSERT_EQ(drawn.size(), size_t(discs));
        for (const DrawnDisc &disc : drawn)
            for (const FeedbackVertex &v : disc.vertices) {
                ASSERT_NEAR(v.r, c.r, 1e-6);
                ASSERT_NEAR(v.g, c.g, 1e-6);
                ASSERT_NEAR(v.b, c.b, 1e-6);
                ASSERT_NEAR(v.a, 0.2f, 1e-6);
            }
    }
}

TEST_F(DiscRosetteGL, StartPicksTheTexturePairTextureTwentyThreeWrappingToTheFirst) {
    // Each seed's next number is the value, worked out by stepping the generator back once from it. Mode 0
    // names index 23 on both units, one past the library's last; the library wraps it to index 0.
    const DiscStartCase cases[] = {
        {2708534849u, 0, 0, 0, 0},
        {4207146561u, 7, 7, 16, 22},
        {583136833u, 13, 5, 18, 0},
        {896529985u, 3, 3, 14, 1},
    };
    for (const DiscStartCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "random value " << c.value);
        expectStart(*scene, library(), c);

        // Generation on and sphere-mapping on both units, as no scene of the ring leaves them, to show that
        // the draw sets what it needs.
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            scene->multitexture.activeTexture(unit);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        scene->update(30.0f, &vis, 1.0f);
        scene->draw(&vis);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, library()->texture(c.base), false, false, GL_OBJECT_LINEAR,
                                    GL_OBJECT_LINEAR, GL_MODULATE}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, library()->texture(c.overlay), true, true, GL_OBJECT_LINEAR,
                                    GL_OBJECT_LINEAR, GL_BLEND}));
        expectAddedBlendingWithoutDepthTest();
        EXPECT_FALSE(glIsEnabled(GL_FOG));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

TEST_F(DiscRosetteGL, FramesLeaveTheStackAsDeepAsTheyFoundItAcrossRestartsAndLevels) {
    // Three runs, each started afresh, quiet, middling and loud, from stacks one and three deep; the
    // director loads the identity before every draw. A frame that left a matrix behind would overflow the
    // stack within its depth of 32 frames, and GL would report it.
    glMatrixMode(GL_MODELVIEW);
    for (int pushed : {0, 2}) {
        for (int p = 0; p < pushed; ++p)
            glPushMatrix();
        const GLint depth = glInteger(GL_MODELVIEW_STACK_DEPTH);
        for (float level : {0.0f, 40.0f, 127.0f}) {
            scene->start(library());
            for (int frame = 0; frame < 40; ++frame) {
                platform::advanceVirtualClock(16667);
                scene->update(level, &vis, 1.0f);
                glLoadIdentity();
                scene->draw(&vis);
                ASSERT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), depth)
                    << "level " << level << ", frame " << frame;
                ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            }
        }
        for (int p = 0; p < pushed; ++p)
            glPopMatrix();
    }
}

} // namespace
