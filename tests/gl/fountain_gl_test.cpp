// The particle fountain drawing on a real GL context: one quad per active slot with its colour and life,
// the state it leaves for what is drawn next, and no non-finite vertex handed to GL when the time divisor
// is zero.
#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/ParticleFountain.h"
#include "render/gl.h"
#include "render/rand15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Vertices in window coordinates of the 64 × 64 view, with their colours.
using Corner = FeedbackVertex;
using Polygon = FeedbackPolygon;

class FountainGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = std::make_unique<OffscreenContext>(); }
    static void TearDownTestSuite() { context.reset(); }

    void SetUp() override {
        savedRandState = rand15State(); // the fountains draw from the shared sequence
        ASSERT_TRUE(context->ready());
        vis = std::make_unique<winampVisModule>();
        std::memset(vis.get(), 0, sizeof *vis);
        // One unit is four pixels around the centre; the quads sit 12 units in front of the eye.
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-8, 8, -8, 8, 1, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        seedRand15(savedRandState);
    }

    std::vector<Polygon> stepAndCapture(ParticleFountain &fountain, float level) {
        return feedbackPolygons(GL_3D_COLOR,
                                [&] { fountain.stepAndDraw(level, vis.get(), 0.0f, 0.0f, 0.0f, 0); });
    }

    static int integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    static inline std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<winampVisModule> vis;
    uint32_t savedRandState = 0;
};

TEST_F(FountainGL, DrawsOneUnitQuadPerActiveSlotAtItsPositionBeforeTheStep) {
    auto fountain = std::make_unique<ParticleFountain>(0.0f, 1.5f, 0.0f);
    const auto polygons = stepAndCapture(*fountain, 20);
    // A hundred unit squares (4 × 4 pixels) at the origin, salmon, at full life.
    EXPECT_NEAR(coveredArea(polygons), 100 * 16.0, 1e-2);
    for (const Polygon &p : polygons)
        for (const Corner &v : p) {
            EXPECT_NEAR(std::abs(v.x - 32), 2.0f, 1e-4f);
            EXPECT_NEAR(std::abs(v.y - 32), 2.0f, 1e-4f);
            EXPECT_FLOAT_EQ(v.r, 1.0f);
            EXPECT_FLOAT_EQ(v.g, 0.5f);
            EXPECT_FLOAT_EQ(v.b, 0.5f);
            EXPECT_FLOAT_EQ(v.a, 1.0f);
        }
    // Only the slots still active are drawn.
    for (int i = 10; i < ParticleFountain::slotCount; ++i)
        fountain->particles[i].active = false;
    EXPECT_NEAR(coveredArea(stepAndCapture(*fountain, 20)), 10 * 16.0, 1e-2);
}

TEST_F(FountainGL, LeavesDepthOffBlendOnUnitOneClientActiveAndLivePointers) {
    auto fountain = std::make_unique<ParticleFountain>(0.0f, 1.5f, 0.0f);
    stepAndCapture(*fountain, 20);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    // Every pointer the fountain leaves in GL points at data that outlives the frame: the texture
    // coordinates at a constant of the program, the vertices and colours into the fountain itself.
    void *unit1 = nullptr, *unit0 = nullptr, *vertices = nullptr, *colours = nullptr;
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &unit1);
    glClientActiveTexture(GL_TEXTURE0);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &unit0);
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &colours);
    EXPECT_NE(unit0, nullptr);
    EXPECT_EQ(unit0, unit1);
    const auto *begin = reinterpret_cast<const char *>(fountain.get()),
               *end = begin + sizeof(ParticleFountain);
    for (void *pointer : {vertices, colours}) {
        EXPECT_GE(static_cast<const char *>(pointer), begin);
        EXPECT_LT(static_cast<const char *>(pointer), end);
    }
}

TEST_F(FountainGL, ZeroDivisorDrawsNothingUntilSlotsAreThrownAgain) {
    auto fountain = std::make_unique<ParticleFountain>(0.0f, 1.5f, 0.0f);
    // Silence keeps the divisor at 0: the first frame draws the slots at the origin and sends them to
    // infinity or NaN, so the next frame has nothing finite to draw.
    EXPECT_FALSE(stepAndCapture(*fountain, 0).empty());
    EXPECT_TRUE(stepAndCapture(*fountain, 0).empty());
    // Mesa's feedback drops such polygons by itself, so look at what GL was handed: the vertex array it
    // holds is still the last finite quad.
    void *vertices = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
    ASSERT_NE(vertices, nullptr);
    for (int k = 0; k < 12; ++k)
        EXPECT_TRUE(std::isfinite(static_cast<const float *>(vertices)[k])) << k;
    // A slot thrown again is back at the origin and drawn once more.
    fountain->particles[3].life = 0.001f;
    stepAndCapture(*fountain, 0);
    const auto polygons = stepAndCapture(*fountain, 0);
    EXPECT_NEAR(coveredArea(polygons), 16.0, 1e-2);
    for (const Polygon &p : polygons)
        for (const Corner &v : p) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            EXPECT_FLOAT_EQ(v.r, 1.0f); // hue 0
        }
}

} // namespace
