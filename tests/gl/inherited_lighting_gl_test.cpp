// The light and material state scenes hand on, read back from GL: the values the tunnel scene sets for the
// scenes after it, through whatever model-view matrix it finds, and the same values set again for a scene
// that inherits them, placed as ring order places them whatever matrix is current.
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/InheritedLighting.h"
#include "render/gl.h"
#include "scenes/TunnelScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct LightValue {
    GLenum light, parameter;
    std::vector<float> value;
};

// The tunnel's lights with the positions as given, in eye coordinates under the identity matrix.
std::vector<LightValue> tunnelLights(std::vector<float> position0, std::vector<float> position1) {
    return {
        {GL_LIGHT0, GL_AMBIENT, {1.0f, 0.7f, 0.8f, 0.5f}},
        {GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 0.5f}},
        {GL_LIGHT0, GL_SPECULAR, {1.0f, 0.0f, 0.8f, 1.0f}},
        {GL_LIGHT0, GL_POSITION, position0},
        {GL_LIGHT1, GL_AMBIENT, {1.5f, 2.5f, 3.5f, 4.0f}},
        {GL_LIGHT1, GL_DIFFUSE, {2, 3, 4, 4}},
        {GL_LIGHT1, GL_POSITION, position1},
    };
}

void expectLights(const std::vector<LightValue> &expected, const char *what) {
    for (const LightValue &e : expected) {
        GLfloat value[4];
        glGetLightfv(e.light, e.parameter, value);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(value[i], e.value[size_t(i)], 1e-5f)
                << what << ": light " << e.light - GL_LIGHT0 << " 0x" << std::hex << e.parameter << std::dec
                << " [" << i << "]";
    }
}

std::vector<float> material(GLenum face, GLenum parameter) {
    GLfloat value[4] = {};
    glGetMaterialfv(face, parameter, value);
    return std::vector<float>(value, value + (parameter == GL_SHININESS ? 1 : 4));
}

// The model-view matrices a scene may find: the identity the director loads, and one moved away from it.
struct Matrix {
    const char *name;
    GLfloat translation[3];
    std::vector<float> position0, position1; // where the tunnel's positions end up in eye coordinates
};
const Matrix matrices[] = {
    {"identity", {0, 0, 0}, {0, 0, 50, 1}, {3, 3, 5, 6}},
    // (3, 3, 5) + 6 × (1, 2, 3): a position's w scales the translation.
    {"translated by (1, 2, 3)", {1, 2, 3}, {1, 2, 53, 1}, {9, 15, 23, 6}},
};

class InheritedLightingGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = std::make_unique<OffscreenContext>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        platform::clearVirtualClock();
        glLoadIdentity();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    static void moveTo(const Matrix &matrix) {
        glLoadIdentity();
        glTranslatef(matrix.translation[0], matrix.translation[1], matrix.translation[2]);
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline winampVisModule vis{};
};

TEST_F(InheritedLightingGL, TheTunnelsUpdateSetsItsLightsThroughTheMatrixItFinds) {
    TunnelScene tunnel(40.0, nullptr, 64.0f, 64.0f);
    for (const Matrix &matrix : matrices) {
        // What the update must not touch: GL_LIGHT1's specular and the material's shininess.
        const GLfloat sentinel[] = {0.25f, 0.5f, 0.75f, 1.0f};
        glLightfv(GL_LIGHT1, GL_SPECULAR, sentinel);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 17.0f);
        glDisable(GL_COLOR_MATERIAL);
        moveTo(matrix);

        tunnel.update(60.0f, &vis, 1.0f);

        std::vector<LightValue> expected = tunnelLights(matrix.position0, matrix.position1);
        expected.push_back({GL_LIGHT1, GL_SPECULAR, {0.25f, 0.5f, 0.75f, 1.0f}});
        expectLights(expected, matrix.name);
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            EXPECT_EQ(material(face, GL_SPECULAR), (std::vector<float>{0, 0, 1, 1})) << matrix.name;
            EXPECT_EQ(material(face, GL_SHININESS), std::vector<float>{17.0f}) << matrix.name;
        }
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL)) << matrix.name;
        GLint face = 0, parameter = 0;
        glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
        glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
        EXPECT_EQ(face, GL_FRONT_AND_BACK);
        EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
    }
}

TEST_F(InheritedLightingGL, InheritedLightsArePlacedAsAfterTheTunnelsFramesWhateverTheMatrix) {
    for (const Matrix &matrix : matrices) {
        moveTo(matrix);
        GLfloat before[16], after[16];
        GLint depthBefore = 0, depthAfter = 0;
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        inheritTunnelLights();

        expectLights(tunnelLights({0, 0, 50, 1}, {3, 3, 5, 6}), matrix.name);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << matrix.name << ": the matrix is restored";
        EXPECT_EQ(depthAfter, depthBefore) << matrix.name;
    }
}

TEST_F(InheritedLightingGL, TheUntrackedMaterialIsRingOrdersWhateverColourIsCurrent) {
    // Colour material on with another colour current, and another shininess: all of it replaced.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5.0f);

    inheritUntrackedMaterial();
    glColor4f(0.1f, 0.1f, 0.1f, 0.1f); // no longer reaches the material

    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        EXPECT_EQ(material(face, GL_AMBIENT), (std::vector<float>{1, 1, 1, 1}));
        EXPECT_EQ(material(face, GL_DIFFUSE), (std::vector<float>{1, 1, 1, 1}));
        EXPECT_EQ(material(face, GL_SPECULAR), (std::vector<float>{0, 0, 1, 1}));
        EXPECT_EQ(material(face, GL_SHININESS), std::vector<float>{120.0f});
    }
}

TEST_F(InheritedLightingGL, Light0AtTheEyeIsSetThroughTheCurrentMatrixAndInheritedWhateverTheMatrix) {
    // The light's colours are left alone.
    const GLfloat sentinel[] = {0.25f, 0.5f, 0.75f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, sentinel);
    struct Case {
        const Matrix &matrix;
        std::vector<float> setPosition; // (0, 0, 0, 1) through the matrix
    } cases[] = {{matrices[0], {0, 0, 0, 1}}, {matrices[1], {1, 2, 3, 1}}};
    for (const Case &c : cases) {
        moveTo(c.matrix);
        setLight0AtEye();
        expectLights(
            {{GL_LIGHT0, GL_POSITION, c.setPosition}, {GL_LIGHT0, GL_DIFFUSE, {0.25f, 0.5f, 0.75f, 1}}},
            c.matrix.name);

        GLfloat before[16], after[16];
        GLint depthBefore = 0, depthAfter = 0;
        glGetFloatv(GL_MODELVIEW_MATRIX, before);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        const GLfloat elsewhere[] = {7.0f, 8.0f, 9.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, elsewhere);

        inheritLight0AtEye();

        expectLights(
            {{GL_LIGHT0, GL_POSITION, {0, 0, 0, 1}}, {GL_LIGHT0, GL_DIFFUSE, {0.25f, 0.5f, 0.75f, 1}}},
            c.matrix.name);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0)
            << c.matrix.name << ": the matrix is restored";
        EXPECT_EQ(depthAfter, depthBefore) << c.matrix.name;
    }
}

} // namespace
