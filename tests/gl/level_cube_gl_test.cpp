// The level cube on a real GL context: its colour by loudness band, its size by level and scale, the texture
// modes of its 38-start cycle as each unit holds them after a draw, and the arrays it leaves enabled for the
// scenes after it.
#include "offscreen_context.h"

#include "platform/platform.h"
#include "render/LevelCube.h"
#include "render/PastelHues.h"
#include "render/gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class LevelCubeGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = std::make_unique<OffscreenContext>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Two tiny textures, so that each unit's binding tells which one it got.
        glGenTextures(2, textures);
        const GLubyte texel[3] = {200, 100, 50};
        for (GLuint texture : textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        }
        cube = std::make_unique<LevelCube>();
    }
    void TearDown() override {
        cube.reset();
        glDeleteTextures(2, textures);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static GLint integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    static inline std::unique_ptr<OffscreenContext> context;
    GLuint textures[2] = {};
    std::unique_ptr<LevelCube> cube;
};

TEST_F(LevelCubeGL, ColourIsTheBandOfTheLevelInTheRangeSeenSoFar) {
    struct Case {
        std::vector<float> levels; // given in order to a new cube
        int hue;                   // PastelHues index of the last one
        float quietest, loudest;
    } cases[] = {
        {{12}, 1, 12, 12},
        {{1, 100, 95}, 0, 1, 100},
        {{1, 100, 95, 85}, 9, 1, 100},
        {{1, 100, 95, 85, 5}, 1, 1, 100},
        {{0, 100}, 1, 100, 100}, // while both bounds are 0, a value replaces them
    };
    for (const Case &c : cases) {
        LevelCube fresh;
        for (float level : c.levels)
            fresh.setLevel(level);
        SCOPED_TRACE(testing::Message() << "last level " << c.levels.back());
        EXPECT_EQ(fresh.level, c.levels.back());
        EXPECT_EQ(fresh.range.quietest, c.quietest);
        EXPECT_EQ(fresh.range.loudest, c.loudest);
        const Rgb &hue = PastelHues[c.hue];
        for (const float *colour : fresh.colours) {
            EXPECT_EQ(colour[0], hue.r);
            EXPECT_EQ(colour[1], hue.g);
            EXPECT_EQ(colour[2], hue.b);
            EXPECT_EQ(colour[3], 0.6f);
        }
    }
}

TEST_F(LevelCubeGL, HalfEdgeSwellsByAThirtiethPerLevelTimesTheScale) {
    struct Case {
        float level, scale, halfEdge;
    } cases[] = {
        {30, 0.1f, 0.2f},
        {0, 0.1f, 0.1f},
        {0, 2.0f, 2.0f},
        {60, 0.5f, 1.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", scale " << c.scale);
        cube->setLevel(c.level);
        glPushMatrix();
        cube->draw(1.0f, 0.0f, textures, c.scale, 0.0f);
        glPopMatrix();
        for (int v = 0; v < LevelCube::vertexCount; ++v) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(std::fabs(cube->positions[v][axis]), c.halfEdge, 1e-6) << "vertex " << v;
                // Each face's corners lie on the side its normal points to.
                if (cube->normals[v][axis] != 0) {
                    EXPECT_GT(cube->positions[v][axis] * cube->normals[v][axis], 0) << "vertex " << v;
                }
            }
        }
    }
}

TEST_F(LevelCubeGL, TextureModesCycleOverThirtyEightStarts) {
    struct UnitMode {
        GLint environment;
        bool generated; // GL_TEXTURE_GEN_S and _T enabled
        GLint generation;
    };
    struct Mode {
        UnitMode unit0, unit1;
    };
    const Mode blended = {{GL_BLEND, false, GL_SPHERE_MAP}, {GL_MODULATE, false, GL_SPHERE_MAP}};
    const Mode decal = {{GL_MODULATE, true, GL_SPHERE_MAP}, {GL_DECAL, false, GL_OBJECT_LINEAR}};

    const GLenum units[2] = {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB};
    for (int start = 1; start <= 38; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        cube->prepare();
        cube->setLevel(20);
        glPushMatrix();
        cube->draw(1.0f, 0.0f, textures, 0.5f, 10.0f);
        glPopMatrix();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GLint(GL_TEXTURE1_ARB));

        // Starts 1 to 19 blend, 20 to 37 use the decal, and the 38th begins the next cycle.
        const Mode &mode = start < 20 || start == 38 ? blended : decal;
        for (int u = 0; u < 2; ++u) {
            SCOPED_TRACE(testing::Message() << "unit " << u);
            const UnitMode &expected = u == 0 ? mode.unit0 : mode.unit1;
            cube->multitexture.activeTexture(units[u]);
            cube->multitexture.clientActiveTexture(units[u]);
            GLint environment = 0, generationS = 0, generationT = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &generationS);
            glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &generationT);
            EXPECT_EQ(environment, expected.environment);
            EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_S)), expected.generated);
            EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_GEN_T)), expected.generated);
            EXPECT_EQ(generationS, expected.generation);
            EXPECT_EQ(generationT, expected.generation);
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
            EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), textures[u]);
        }
        // Back to the units the cube left active, which its next draw relies on.
        cube->multitexture.activeTexture(GL_TEXTURE1_ARB);
        cube->multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    }
    EXPECT_EQ(cube->startCount, 0);
}

// The arrays stay enabled after a draw, so a later scene that draws without pointers of its own reads the
// cube's: they must be the cube's own, alive as long as it is, not a finished call's stack.
TEST_F(LevelCubeGL, ArraysLeftEnabledPointAtTheCubesOwnData) {
    cube->prepare();
    cube->setLevel(40);
    glPushMatrix();
    cube->draw(0.5f, 0.25f, textures, 1.0f, 30.0f);
    glPopMatrix();

    auto pointer = [](GLenum name) {
        void *value = nullptr;
        glGetPointerv(name, &value);
        return value;
    };
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(pointer(GL_VERTEX_ARRAY_POINTER), cube->positions);
    EXPECT_EQ(pointer(GL_NORMAL_ARRAY_POINTER), cube->normals);
    EXPECT_EQ(pointer(GL_COLOR_ARRAY_POINTER), cube->colours);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        cube->multitexture.clientActiveTexture(unit);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_EQ(pointer(GL_TEXTURE_COORD_ARRAY_POINTER), cube->texCoords);
    }
    // Corner 0 of a texture becomes the offset, corner 1 the offset plus the span.
    EXPECT_EQ(cube->texCoords[0][0], 0.25f);
    EXPECT_EQ(cube->texCoords[2][1], 0.75f);
}

} // namespace
