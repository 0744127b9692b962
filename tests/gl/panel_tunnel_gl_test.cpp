// The panel tunnel scene on a real GL context: the panels' tint and corner opacities as GL receives them
// (feedback mode) while the loudness moves about in the range heard, the pictures' drift, the panels' depths
// in silence and loud, the texture units by unit order, and the textures a start picks.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/PanelTunnelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

class PanelTunnelGL : public OneSceneGLTest<PanelTunnelScene> {
  protected:
    std::unique_ptr<PanelTunnelScene> makeScene() override {
        return std::make_unique<PanelTunnelScene>(40.0, 0, 64.0f, 64.0f);
    }

    // The draw in feedback mode through an orthographic box around the eye, 10 units to either side and
    // 200 units deep each way: every panel whole, with window depth z standing for eye depth 200 (1 − 2z).
    std::vector<FeedbackPolygon> drawn(GLenum type) {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -200, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return feedbackPolygons(type, [&] { scene->draw(&vis); });
    }
};

TEST_F(PanelTunnelGL, PanelsTakeTheHueOfTheLoudnessInTheRangeHeardWithRisingCornerOpacities) {
    // The range starts empty (both bounds 0) and is never reset. Ten bands between the quietest and the
    // loudest: hue 1 for the lowest tenth and for anything down to 0, one more a tenth, hue 0 for the top
    // tenth; 0.1 is the single-precision 0.100000001, which moves no case across a band edge.
    struct Case {
        float level, gain;
        float r, g, b;
        const char *why;
    } cases[] = {
        {0, 1, 1.0f, 0.75f, 0.5f, "silence, nothing heard yet: hue 1"},
        {40, 1, 1.0f, 0.75f, 0.5f, "the range was still empty: both bounds 40, step 0, hue 1"},
        {0, 1, 1.0f, 0.75f, 0.5f, "silence after 40: range 0 to 40, hue 1"},
        {50, 1, 1.0f, 0.5f, 0.5f, "above everything heard: range 0 to 50, hue 0"},
        {46, 1, 1.0f, 0.5f, 0.5f, "46 > 0 + 9 × 5: the top tenth, hue 0"},
        {44, 1, 0.75f, 0.5f, 1.0f, "40 < 44 <= 45: hue 9"},
        {12, 1, 0.75f, 1.0f, 0.5f, "10 < 12 <= 15: hue 3"},
        {0, 1, 1.0f, 0.75f, 0.5f, "silence again: hue 1"},
        {60, 1.5f, 1.0f, 0.5f, 0.5f, "90 from the gain, above everything heard: hue 0"},
    };
    // Corners 0 to 3: 0, 4, 8 and 12 times 0.039215688 (10/255).
    const std::set<float> cornerAlphas = {0.0f, 0.15686275f, 0.3137255f, 0.47058827f};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        frame(c.level, c.gain);
        const std::vector<FeedbackPolygon> polygons = drawn(GL_3D_COLOR);
        ASSERT_TRUE(polygons.size() == 30 || polygons.size() == 60) << "thirty panels: " << polygons.size();
        std::set<float> alphas;
        for (const FeedbackPolygon &polygon : polygons)
            for (const FeedbackVertex &v : polygon) {
                ASSERT_FLOAT_EQ(v.r, c.r);
                ASSERT_FLOAT_EQ(v.g, c.g);
                ASSERT_FLOAT_EQ(v.b, c.b);
                alphas.insert(v.a);
            }
        ASSERT_EQ(alphas.size(), 4u);
        auto expected = cornerAlphas.begin();
        for (float a : alphas)
            EXPECT_NEAR(a, *expected++, 1e-6f);
    }
}

TEST_F(PanelTunnelGL, PicturesDriftByALoudnessOver3840AnUpdateAndHoldStillInSilence) {
    struct Case {
        float startScroll, level, gain;
        int frames;
        float scroll;
        const char *why;
    } cases[] = {
        {0.25f, 0, 1, 10, 0.25f, "silence: + 1 − 1"},
        {0.0f, 0, 1, 3, 1.0f, "from 0 in silence the sum is 1, not above 1, and stays: the same picture"},
        {0.25f, 96, 1, 1, 0.275f, "96 / 3840 = 0.025"},
        {0.25f, 96, 1, 4, 0.35f, "four times 0.025"},
        {0.25f, 127, 3, 1, 0.34921876f, "381 / 3840 = 0.09921876"},
        {0.9f, 96, 1, 6, 1.05f, "past 1 it grows on; the texture repeats, so only the fraction shows"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        scene->scroll = c.startScroll;
        for (int i = 0; i < c.frames; ++i)
            frame(c.level, c.gain);
        EXPECT_NEAR(scene->scroll, c.scroll, 2e-6f);

        // The panel's coordinates, shifted by −scroll on both axes.
        const float s = c.scroll;
        const float expected[4][2] = {{-s, -s}, {1 - s, -s}, {1 - s, 1 - s}, {-s, 1 - s}};
        for (int v = 0; v < 4; ++v) {
            EXPECT_NEAR(scene->panelTexCoords[v][0], expected[v][0], 2e-6f) << "corner " << v;
            EXPECT_NEAR(scene->panelTexCoords[v][1], expected[v][1], 2e-6f) << "corner " << v;
        }
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            scene->multitexture.clientActiveTexture(unit);
            GLvoid *pointer = nullptr;
            glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
            EXPECT_EQ(pointer, scene->panelTexCoords) << "client unit " << unit - GL_TEXTURE0_ARB;
        }
    }
}

TEST_F(PanelTunnelGL, PanelsHangAlongTheLineOfSightFurtherApartTheLouder) {
    // The eye is at z 1 and the stack 60 further on; panel i is 1.6 + (0.025 L)² further forward than the
    // one before, from −15: eye depth −76 + spacing × i. Panels 7 by 5 units, each turned 2 degrees more.
    struct Case {
        float level;
        int panel;
        float depth;
    } cases[] = {
        {0, 0, -76.0f},   {0, 1, -74.4f},  {0, 29, -29.6f},
        {40, 1, -73.4f},  {40, 29, -0.6f}, // spacing 1 + 1.6 = 2.6
        {80, 10, -20.0f}, {80, 29, 86.4f}, // spacing 4 + 1.6 = 5.6: the last panels behind the eye
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", panel " << c.panel);
        scene->pulse.spin = 0;
        scene->pulse.loudness = c.level;
        const std::vector<FeedbackPolygon> polygons = drawn(GL_3D);
        ASSERT_TRUE(polygons.size() == 30 || polygons.size() == 60) << polygons.size();
        const size_t perPanel = polygons.size() / 30;
        float low = 1e9f, high = -1e9f;
        for (size_t p = size_t(c.panel) * perPanel; p < size_t(c.panel + 1) * perPanel; ++p)
            for (const FeedbackVertex &v : polygons[p]) {
                const float depth = 200 * (1 - 2 * v.z);
                low = std::min(low, depth);
                high = std::max(high, depth);
            }
        EXPECT_NEAR(low, c.depth, 2e-3f);
        EXPECT_NEAR(high, c.depth, 2e-3f) << "the panel faces the eye";
    }
}

TEST_F(PanelTunnelGL, TextureUnitsByUnitOrderAndNoGenerationAbove10) {
    const GLuint A = scene->firstTexture, B = scene->secondTexture;
    ASSERT_NE(A, B);
    const bool on = true, off = false;
    const TextureUnitState scrolledA{on, A, off, off, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE};
    const TextureUnitState scrolledB{on, B, off, off, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE};
    const TextureUnitState sphereMappedA{on, A, on, on, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE};
    struct Case {
        int unitOrder;
        TextureUnitState unit0, unit1;
    } cases[] = {
        {11, scrolledA, scrolledB},
        {19, scrolledA, scrolledB},
        {10, scrolledB, sphereMappedA},
        {0, scrolledB, sphereMappedA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "unit order " << c.unitOrder);
        scene->unitOrder = c.unitOrder;
        // What an earlier scene may leave: both units bare and generating, a normal array of its own, another
        // current normal, the depth test on.
        for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            scene->multitexture.activeTexture(unit);
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_GEN_R);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        }
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormal3f(1, 0, 0);
        glEnable(GL_DEPTH_TEST);

        frame(30);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), c.unit0);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB), c.unit1);
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R)) << "unit 1, the active unit";
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << "no draw reads another scene's normals";
        GLfloat normal[3];
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0, 0, 1}))
            << "the fixed normal the sphere map reads";
    }
}

TEST_F(PanelTunnelGL, StartDrawsTheTexturePairThenTheUnitOrder) {
    // First two results of the generator (state × 214013 + 2531011, bits 16 to 30) from each seed, worked
    // out in a python shell: seed 0 gives 38, 7719; seed 2 gives 45, 29216; seed 7 gives 61, 17422; seed 8
    // gives 64, 28170. Mode r1 % 10, unit order r2 % 20.
    struct Case {
        uint32_t seed;
        int mode, unitOrder, first, second; // TextureLibrary indices
    } cases[] = {
        {0, 8, 19, 12, 6},
        {2, 5, 16, 4, 1},
        {7, 1, 2, 2, 0},
        {8, 4, 10, 7, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->unitOrder, c.unitOrder);
        EXPECT_EQ(scene->firstTexture, library()->texture(c.first));
        EXPECT_EQ(scene->secondTexture, library()->texture(c.second));
    }
}

} // namespace
