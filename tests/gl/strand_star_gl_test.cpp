// The strand star scene on a real GL context with the plug-in's pictures: the texture pair its start draws;
// the strand and the camera by time and loudness, flat in silence; the draw as GL receives it (feedback
// mode): 24 rigid copies of the strand around the star's centre; that the list is made and deleted within
// one draw, and that a frame without a list draws nothing and raises no error; the state it hands on.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/StrandStarScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr size_t strandCopies = 24;
constexpr size_t quadsPerStrand = 49;

struct Point {
    double x, y, z;
};

double distance(const Point &a, const Point &b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

class StrandStarGL : public OneSceneGLTest<StrandStarScene> {
  protected:
    std::unique_ptr<StrandStarScene> makeScene() override {
        return std::make_unique<StrandStarScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }

    // The pulse and the clock set directly, so that the draw's angle, loudness and time value are known.
    void hold(float L, float u) {
        scene->pulse.spin = 0.0f;
        scene->pulse.loudness = L;
        scene->pulse.clockTotal = u;
    }

    // The draw in feedback mode, with colour and texture coordinates, through an orthographic box of ±20
    // units around the eye that clips nothing of the silent star; positions come back in eye coordinates.
    std::vector<FeedbackPolygon> drawnInEyeCoordinates() {
        return feedbackInEyeCoordinates(GL_3D_COLOR_TEXTURE, 20, 20, 400, [&] { scene->draw(&vis); });
    }
};

// The middle of a strand copy's far end: its two vertices with t = 1, one on each edge of the band.
Point farEnd(const std::vector<FeedbackPolygon> &polygons, size_t first, size_t count) {
    Point plus{}, minus{};
    for (size_t p = first; p < first + count; ++p)
        for (const FeedbackVertex &v : polygons[p])
            if (v.t == 1.0f)
                (v.s == 0.0f ? plus : minus) = {v.x, v.y, v.z};
    return {(plus.x + minus.x) / 2, (plus.y + minus.y) / 2, (plus.z + minus.z) / 2};
}

TEST_F(StrandStarGL, StartDrawsOneNumberForTheTexturePair) {
    // The seeds' first numbers, from the generator's rule (state × 214013 + 2531011, bits 16 to 30), worked
    // out in the shell: seed 3 gives 48, 7 gives 61, 0 gives 38, 2 gives 45, 6 gives 58, 1 gives 41; modulo 6
    // the modes 0 to 5.
    struct Case {
        uint32_t seed;
        int mode, spare, strand;
    } cases[] = {{3, 0, 0, 4}, {7, 1, 1, 0}, {0, 2, 0, 2}, {2, 3, 1, 4}, {6, 4, 2, 2}, {1, 5, 4, 1}};
    for (const Case &c : cases) {
        seedRand15(c.seed);
        scene->start(library());
        EXPECT_EQ(scene->mode, c.mode) << "seed " << c.seed;
        EXPECT_EQ(scene->spareTexture, library()->texture(c.spare)) << "seed " << c.seed;
        EXPECT_EQ(scene->strandTexture, library()->texture(c.strand)) << "seed " << c.seed;
    }
}

TEST_F(StrandStarGL, TheStrandAndTheCameraFollowTimeAndLoudness) {
    // Worked out in the shell from the strand (x = 0.1i, y = (sin(0.2i − 0.9054922T) + 0.05 sin 0.5i + Q)/n,
    // z = Q sin(0.1i − 0.67911917T)/n, Q = (0.2L)², n = 50 − i, T = 2u) and the camera (5 sin 0.21u,
    // 5 cos 0.31u, (L/30)² + 4 sin(1.01u + 2) − 15). At L = 100 the far end is 400 units out.
    struct Case {
        float u, L;
        Point eye, at0, at1, at25, at49;
    } cases[] = {
        {0.0f,
         0.0f,
         {0, 5, -11.362810},
         {0, 0, 0},
         {0.1, 0.004544, 0},
         {2.5, -0.038490, 0},
         {4.9, -0.396047, 0}},
        {0.0f,
         50.0f,
         {0, 5, -8.585033},
         {0, 2, 0},
         {0.1, 2.045360, 0.203742},
         {2.5, 3.961510, 2.393889},
         {4.9, 99.603953, -98.245261}},
        {0.5f,
         0.0f,
         {0.524036, 4.940058, -12.622164},
         {0, -0.015735, 0},
         {0.1, -0.012744, 0},
         {2.5, -0.032737, 0},
         {4.9, 0.476199, 0}},
        {1.25f,
         100.0f,
         {1.297479, 4.629283, -4.371341},
         {0, 7.984613, -7.935569},
         {0.1, 8.145776, -8.160290},
         {2.5, 16.015640, 11.502217},
         {4.9, 400.920385, -24.228928}},
    };
    auto expectPoint = [](const Vec3 &actual, const Point &expected, const char *what, const Case &c) {
        const double tolerance = 2e-5 * std::max(1.0, std::abs(expected.y));
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " at u " << c.u << ", L " << c.L;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " at u " << c.u << ", L " << c.L;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " at u " << c.u << ", L " << c.L;
    };
    for (const Case &c : cases) {
        hold(c.L, c.u);
        glLoadIdentity();
        scene->draw(&vis);
        expectPoint(scene->eye, c.eye, "camera", c);
        expectPoint(scene->strandPoints[0], c.at0, "point 0", c);
        expectPoint(scene->strandPoints[1], c.at1, "point 1", c);
        expectPoint(scene->strandPoints[25], c.at25, "point 25", c);
        expectPoint(scene->strandPoints[49], c.at49, "point 49", c);
    }
}

TEST_F(StrandStarGL, InSilenceTheStrandLiesFlatAndLow) {
    // Q = 0: z is 0 at every point, and |y| is at most (1 + 0.05) / 1 at the far end, less nearer the centre.
    for (float u : {0.0f, 0.5f, 3.7f, 11.0f, 39.9f}) {
        hold(0.0f, u);
        glLoadIdentity();
        scene->draw(&vis);
        for (int i = 0; i < StrandStarScene::strandPointCount; ++i) {
            EXPECT_EQ(scene->strandPoints[i].z, 0.0f) << "point " << i << " at u " << u;
            EXPECT_LE(std::abs(scene->strandPoints[i].y), 1.05f) << "point " << i << " at u " << u;
        }
    }
}

TEST_F(StrandStarGL, TheStarIsTwentyFourCopiesOfTheStrandTurnedAboutItsCentre) {
    // In silence at u = 0 the camera is at (0, 5, 4 sin 2 − 15), 12.414244 from the star's centre, which
    // therefore lies at (0, 0, −12.414244) in eye coordinates; the strand's far end (4.9, −0.396047, 0) is
    // 4.915979 from it. Each copy is the strand turned about the centre, so every far end keeps that
    // distance, and no two copies coincide.
    hold(0.0f, 0.0f);
    const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates();
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn.size() % (strandCopies * quadsPerStrand), 0u) << drawn.size();
    for (const FeedbackPolygon &polygon : drawn)
        ASSERT_EQ(polygon.front().a, 1.0f) << "every copy drawn in opaque white";
    const size_t perCopy = drawn.size() / strandCopies;
    const Point centre{0, 0, -12.414244};
    std::vector<Point> ends;
    for (size_t copy = 0; copy < strandCopies; ++copy) {
        ends.push_back(farEnd(drawn, copy * perCopy, perCopy));
        EXPECT_NEAR(distance(ends.back(), centre), 4.915979, 1e-3) << "copy " << copy;
    }
    for (size_t a = 0; a < ends.size(); ++a)
        for (size_t b = a + 1; b < ends.size(); ++b)
            EXPECT_GT(distance(ends[a], ends[b]), 0.1) << "copies " << a << " and " << b;
}

TEST_F(StrandStarGL, NoListNameOutlivesAFrame) {
    for (int i = 0; i < 5; ++i) {
        frame(i * 30.0f);
        EXPECT_NE(scene->strandList, 0u) << "frame " << i << " made a list";
        for (GLuint name = 1; name <= scene->strandList + 64; ++name)
            ASSERT_FALSE(glIsList(name))
                << "list " << name << " after frame " << i << ", which used " << scene->strandList;
    }
}

TEST_F(StrandStarGL, WithoutAListNothingIsDrawnAndNoErrorIsRaised) {
    scene->generateLists = [](GLsizei) -> GLuint { return 0; };
    frame(60.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(scene->strandList, 0u);
    hold(0.0f, 0.0f);
    EXPECT_TRUE(drawnInEyeCoordinates().empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StrandStarGL, HandsOnTheLightAtTheEyeTheSpareTextureAndAFaintColour) {
    // What the scenes before may have left: the tunnel's light position, switched off, unit 1 active and
    // textured, blending on.
    const GLfloat tunnelPosition[] = {0.0f, 0.0f, 50.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, tunnelPosition);
    glDisable(GL_LIGHT0);
    scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);

    frame(60.0f);

    GLfloat position[4], colour[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<float>(position, position + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 1, 1, 0.2f}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    const TextureUnitState unit0{true,          scene->spareTexture, false,      false,
                                 GL_SPHERE_MAP, GL_SPHERE_MAP,       GL_MODULATE};
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), unit0);
    EXPECT_FALSE(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB).enabled);
}

} // namespace
