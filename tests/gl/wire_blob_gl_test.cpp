// The wire blob scene on a real GL context with the plug-in's pictures and meshes: the texture pair its start
// draws; the draw as GL receives it (feedback mode): the cage as lines in its loudness colour, then the two
// balls filled, in their colours, where the loudness and the turn value put them; the turn value following
// the scene clock; and the state it hands on, the filled polygon mode and the light at the eye above all.
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/WireBlobScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Mesh 0 has 1984 triangles, each outlined by three lines; meshes 2 and 3 have 8064 triangles each.
constexpr size_t cageLines = 1984 * 3;
constexpr size_t ballTriangles = 8064;

struct Point {
    double x, y, z;
};

struct Colour {
    float r, g, b, a;
};

// A line or a polygon as feedback reports it, in eye coordinates.
struct Primitive {
    bool line;
    std::vector<Point> vertices;
    Colour colour; // of the first vertex
};

// Feedback of GL_3D_COLOR through an orthographic box of ±4 units around the eye, which clips nothing of the
// scene: polygons and lines (unfilled polygons arrive as lines), positions back in eye coordinates.
std::vector<Primitive> drawnInEyeCoordinates(WireBlobScene &scene, winampVisModule &vis) {
    constexpr double extent = 4.0, size = 400.0;
    constexpr int floatsPerVertex = 3 + 4;
    glViewport(0, 0, GLsizei(size), GLsizei(size));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    std::vector<GLfloat> buffer(size_t(1) << 20);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    scene.draw(&vis);
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";

    std::vector<Primitive> drawn;
    for (GLint i = 0; i < used;) {
        const GLfloat token = buffer[size_t(i++)];
        int count = 0;
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POLYGON_TOKEN)
            count = int(buffer[size_t(i++)]);
        else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        Primitive &p = drawn.emplace_back(Primitive{token != GL_POLYGON_TOKEN, {}, {}});
        const GLfloat *first = &buffer[size_t(i)];
        p.colour = {first[3], first[4], first[5], first[6]};
        for (; count > 0; --count, i += floatsPerVertex) {
            const GLfloat *f = &buffer[size_t(i)];
            p.vertices.push_back({f[0] / size * 2 * extent - extent, f[1] / size * 2 * extent - extent,
                                  -(2.0 * f[2] - 1) * extent});
        }
    }
    return drawn;
}

class WireBlobGL : public OneSceneGLTest<WireBlobScene> {
  protected:
    std::unique_ptr<WireBlobScene> makeScene() override {
        return std::make_unique<WireBlobScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }

    // The pulse and the clock set directly, so that the draw's angle, loudness and turn value are known.
    void hold(float L, float u) {
        scene->pulse.spin = 0.0f;
        scene->pulse.loudness = L;
        scene->pulse.clockTotal = u;
    }
};

void expectColour(const Colour &actual, const Colour &expected, const char *what, float L) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what << " at L " << L;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what << " at L " << L;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what << " at L " << L;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what << " at L " << L;
}

void expectPoint(const Point &actual, const Point &expected, const char *what, float L, float u) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what << " at L " << L << ", u " << u;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what << " at L " << L << ", u " << u;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what << " at L " << L << ", u " << u;
}

TEST_F(WireBlobGL, StartDrawsOneNumberForTheTexturePair) {
    // The seeds' first numbers, from the generator's rule (state × 214013 + 2531011, bits 16 to 30), worked
    // out in the shell: seed 3 gives 48, 7 gives 61, 0 gives 38, 2 gives 45, 6 gives 58, 1 gives 41; modulo 6
    // the modes 0 to 5.
    struct Case {
        uint32_t seed;
        int mode, overlay, base;
    } cases[] = {{3, 0, 0, 4}, {7, 1, 1, 0}, {0, 2, 0, 2}, {2, 3, 1, 4}, {6, 4, 2, 2}, {1, 5, 4, 1}};
    for (const Case &c : cases) {
        seedRand15(c.seed);
        scene->start(library());
        EXPECT_EQ(scene->mode, c.mode) << "seed " << c.seed;
        EXPECT_EQ(scene->overlayTexture, library()->texture(c.overlay)) << "seed " << c.seed;
        EXPECT_EQ(scene->baseTexture, library()->texture(c.base)) << "seed " << c.seed;
    }
}

TEST_F(WireBlobGL, TheCageArrivesAsLinesAndTheBallsFilledInTheirColours) {
    // Cage (L/600, L/800 + 0.1, L/900 + 0.2), the inner ball (1, 0.7, 0.2), the innermost white with the
    // alpha L/255 + 0.5; worked out by hand.
    struct Case {
        float L;
        Colour cage, innermost;
    } cases[] = {
        {0.0f, {0.0f, 0.1f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}},
        {60.0f, {0.1f, 0.175f, 0.266667f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.735294f}},
        {120.0f, {0.2f, 0.25f, 0.333333f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.970588f}},
    };
    for (const Case &c : cases) {
        hold(c.L, 0.0f);
        const std::vector<Primitive> drawn = drawnInEyeCoordinates(*scene, vis);
        ASSERT_EQ(drawn.size(), cageLines + 2 * ballTriangles) << "L " << c.L;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const bool inCage = i < cageLines;
            ASSERT_EQ(drawn[i].line, inCage) << "primitive " << i << " at L " << c.L;
        }
        expectColour(drawn.front().colour, c.cage, "cage", c.L);
        expectColour(drawn[cageLines].colour, {1.0f, 0.7f, 0.2f, 1.0f}, "inner ball", c.L);
        expectColour(drawn[cageLines + ballTriangles].colour, c.innermost, "innermost ball", c.L);
        expectColour(drawn.back().colour, c.innermost, "innermost ball", c.L);
    }
}

TEST_F(WireBlobGL, TheBallsSitByTheLoudnessAndTurnWithTheTurnValue) {
    // The north pole of each ball, its first triangle's first vertex: mesh 2's at (0, 0, 0.200064) (radius
    // 0.2 pushed out by 0.002 × intNoise(2131)), mesh 3's at (0, 0, 0.1). Worked out in the shell: the inner
    // pole turned by 13.9u degrees about (1, 0, 1), then by 16u about y, moved by
    // (0.01 L)² − 0.3 − 0.5; the innermost pole turned by 33.9u about (1, 0, 1), moved by −0.5. At L = 54.8
    // the inner ball is level with the cage's centre (−0.5), beyond it nearer the camera; u = 2.654867 and
    // 5.309735 turn the innermost ball by 90 and 180 degrees.
    struct Case {
        float L, u;
        Point inner, innermost;
    } cases[] = {
        {0.0f, 0.0f, {0, 0, -0.599936}, {0, 0, -0.4}},
        {54.8f, 0.0f, {0, 0, -0.299632}, {0, 0, -0.4}},
        {100.0f, 0.0f, {0, 0, 0.400064}, {0, 0, -0.4}},
        {0.0f, 2.654867f, {0.136352, -0.084945, -0.680760}, {0.05, -0.070711, -0.45}},
        {54.8f, 5.309735f, {0.133778, -0.135853, -0.560301}, {0.1, 0, -0.5}},
    };
    for (const Case &c : cases) {
        hold(c.L, c.u);
        const std::vector<Primitive> drawn = drawnInEyeCoordinates(*scene, vis);
        ASSERT_EQ(drawn.size(), cageLines + 2 * ballTriangles);
        expectPoint(drawn[cageLines].vertices.front(), c.inner, "inner pole", c.L, c.u);
        expectPoint(drawn[cageLines + ballTriangles].vertices.front(), c.innermost, "innermost pole", c.L,
                    c.u);
    }
}

TEST_F(WireBlobGL, TheTurnValueIsTheSceneClockFromTheLatestStart) {
    // Sixty frames of 16.667 ms are 1.00002 s; a new start begins again from 0, whatever the clock reads.
    for (int i = 0; i < 60; ++i)
        frame(0.0f);
    EXPECT_NEAR(scene->pulse.clockTotal, 1.00002, 1e-5);
    platform::advanceVirtualClock(5000000);
    scene->start(library());
    EXPECT_EQ(scene->pulse.clockTotal, 0.0f);
    frame(0.0f);
    EXPECT_NEAR(scene->pulse.clockTotal, 0.016667, 1e-6);
}

TEST_F(WireBlobGL, HandsOnFilledPolygonsTheLightAtTheEyeAndBothSphereMappedUnits) {
    // What the scenes before may have left: the tunnel's light position, switched off, and unit 1 active.
    const GLfloat tunnelPosition[] = {0.0f, 0.0f, 50.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, tunnelPosition);
    glDisable(GL_LIGHT0);
    scene->multitexture.activeTexture(GL_TEXTURE1_ARB);

    frame(60.0f);

    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_EQ(std::vector<float>(position, position + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    const TextureUnitState unit0{true,          scene->baseTexture, false,      false,
                                 GL_SPHERE_MAP, GL_SPHERE_MAP,      GL_MODULATE};
    const TextureUnitState unit1{true,          scene->overlayTexture, true,    true,
                                 GL_SPHERE_MAP, GL_SPHERE_MAP,         GL_DECAL};
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), unit0);
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB), unit1);
}

} // namespace
