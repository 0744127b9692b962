// The kaleidoscope scene on a real GL context: the ten layers as GL receives them (feedback mode), how far
// each turns for a pulse angle (the first never), their colours and opacities in silence and at full
// loudness, the texture units it draws with, and the texture pair a start picks.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/OverlayPainter.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/KaleidoscopeScene.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

class KaleidoscopeGL : public OneSceneGLTest<KaleidoscopeScene> {
  protected:
    std::unique_ptr<KaleidoscopeScene> makeScene() override {
        return std::make_unique<KaleidoscopeScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }

    std::vector<FeedbackPolygon> drawn(GLenum type) {
        return feedbackPolygons(type, [&] { draw(); });
    }
};

TEST_F(KaleidoscopeGL, LayerITurnsByITimesTheSquareOfTheAngleSoLayerZeroNeverTurns) {
    // Cube overlay t = (spin × 0.00016666666)² × i, mirror angle = (spin × 0.0002)² × i: at a spin of 3000
    // 0.25 i and 0.36 i, at −6000 i and 1.44 i.
    struct Case {
        float spin;
        std::array<float, 10> cube, mirror;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {3000,
         {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f},
         {0, 0.36f, 0.72f, 1.08f, 1.44f, 1.8f, 2.16f, 2.52f, 2.88f, 3.24f}},
        {-6000,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 1.44f, 2.88f, 4.32f, 5.76f, 7.2f, 8.64f, 10.08f, 11.52f, 12.96f}},
    };
    const OverlayPainter painter;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "spin " << c.spin);
        scene->pulse.spin = c.spin;
        const std::vector<FeedbackPolygon> actual = drawn(GL_3D);
        const std::vector<FeedbackPolygon> expected = feedbackPolygons(GL_3D, [&] {
            for (size_t i = 0; i < 10; ++i) {
                painter.spinningCubeOverlay(c.cube[i]);
                painter.mirrorQuadrantsOverlay(c.mirror[i]);
            }
        });
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t p = 0; p < actual.size(); ++p) {
            ASSERT_EQ(actual[p].size(), expected[p].size()) << "polygon " << p;
            for (size_t v = 0; v < actual[p].size(); ++v) {
                ASSERT_NEAR(actual[p][v].x, expected[p][v].x, 0.01) << "polygon " << p << " vertex " << v;
                ASSERT_NEAR(actual[p][v].y, expected[p][v].y, 0.01) << "polygon " << p << " vertex " << v;
            }
        }
    }
}

TEST_F(KaleidoscopeGL, LayersTakeThePastelHuesBrightenedAndMadeMoreOpaqueByTheLoudness) {
    // Layer i: PastelHues[i] + (0, L / 255, L × 0.008333334), alpha 0.2 + 0.0001 i L, clamped to 1 by GL.
    // At L = 127 green gains 0.498039 and blue 1.058333, so blue is always 1.
    using Colour = std::array<float, 4>;
    struct Case {
        float level;
        std::array<Colour, 10> layers;
    } cases[] = {
        {0,
         {{{1.0f, 0.5f, 0.5f, 0.2f},
           {1.0f, 0.75f, 0.5f, 0.2f},
           {1.0f, 1.0f, 0.5f, 0.2f},
           {0.75f, 1.0f, 0.5f, 0.2f},
           {0.5f, 1.0f, 0.5f, 0.2f},
           {0.5f, 1.0f, 0.75f, 0.2f},
           {0.5f, 1.0f, 1.0f, 0.2f},
           {0.5f, 0.75f, 1.0f, 0.2f},
           {0.5f, 0.5f, 1.0f, 0.2f},
           {0.75f, 0.5f, 1.0f, 0.2f}}}},
        {127,
         {{{1.0f, 0.998039f, 1.0f, 0.2f},
           {1.0f, 1.0f, 1.0f, 0.2127f},
           {1.0f, 1.0f, 1.0f, 0.2254f},
           {0.75f, 1.0f, 1.0f, 0.2381f},
           {0.5f, 1.0f, 1.0f, 0.2508f},
           {0.5f, 1.0f, 1.0f, 0.2635f},
           {0.5f, 1.0f, 1.0f, 0.2762f},
           {0.5f, 1.0f, 1.0f, 0.2889f},
           {0.5f, 0.998039f, 1.0f, 0.3016f},
           {0.75f, 0.998039f, 1.0f, 0.3143f}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        update(c.level);
        // Each layer's polygons in turn; a new colour starts the next layer.
        std::vector<Colour> layers;
        for (const FeedbackPolygon &polygon : drawn(GL_3D_COLOR))
            for (const FeedbackVertex &v : polygon) {
                const Colour colour{v.r, v.g, v.b, v.a};
                if (layers.empty() || layers.back() != colour)
                    layers.push_back(colour);
            }
        ASSERT_EQ(layers.size(), 10u);
        for (size_t i = 0; i < 10; ++i)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(layers[i][k], c.layers[i][k], 1e-4f) << "layer " << i << " component " << k;
    }
}

TEST_F(KaleidoscopeGL, StartPicksTheTexturePairOfItsRandomNumberAndLeavesTheFogAlone) {
    // Seeds and first random numbers from the generator's rule, state × 214013 + 2531011, result bits 16 to
    // 30 (python3): 22 → 110, 50 → 201, 24 → 116, 20066 → 29; the last digit is the mode.
    struct Case {
        uint32_t seed;
        int mode, overlay, base; // TextureLibrary indices
    } cases[] = {{22, 0, 1, 2}, {50, 1, 2, 1}, {24, 6, 9, 6}, {20066, 9, 12, 6}};
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->overlayTexture, library()->texture(c.overlay));
        EXPECT_EQ(scene->baseTexture, library()->texture(c.base));
    }
    EXPECT_TRUE(glIsEnabled(GL_FOG)) << "fog stays as the scene before left it";
    glDisable(GL_FOG);
    for (GLenum off : {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_COLOR_MATERIAL})
        EXPECT_FALSE(glIsEnabled(off)) << "0x" << std::hex << off;
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene->multitexture.clientActiveTexture(unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "client unit " << unit - GL_TEXTURE0_ARB;
    }
}

TEST_F(KaleidoscopeGL, DrawsWithBothUnitsGeneratingAndNormalisationAsRingOrderLeavesIt) {
    glDisable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    update(60);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLint depthBefore = glInteger(GL_MODELVIEW_STACK_DEPTH);
    scene->draw(&vis);
    EXPECT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), depthBefore);
    const TextureUnitState unit0{true,          scene->baseTexture, true,       true,
                                 GL_SPHERE_MAP, GL_SPHERE_MAP,      GL_MODULATE};
    const TextureUnitState unit1{
        true, scene->overlayTexture, true, true, GL_OBJECT_LINEAR, GL_OBJECT_LINEAR, GL_MODULATE};
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), unit0);
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB), unit1);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE))
        << "the painter's cube sends a normal of length 10 to the sphere map";
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

} // namespace
