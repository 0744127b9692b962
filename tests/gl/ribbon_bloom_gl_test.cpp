// The ribbon bloom scene on a real GL context with the plug-in's pictures, painted textures and meshes: the
// ribbon texture its start draws, the ribbon curve and the camera by clock and loudness, the draw as GL
// receives it (feedback mode): 120 replays of the two ribbons, flat in silence, then the six ball copies in
// their colours; that no list name outlives a frame, and that a frame without a list still draws the balls;
// and the state it hands on to later scenes.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/RibbonBloomScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int ribbonsDrawn = 120 * 2; // two ribbons in each of 120 replays of the list
constexpr int quadsPerRibbon = 49;

struct Point {
    double x, y, z;
};

struct Colour {
    float r, g, b, a;
};

// Consecutive polygons of one colour: the colour and how many.
struct ColourRun {
    Colour colour;
    size_t polygons;
};

class RibbonBloomGL : public OneSceneGLTest<RibbonBloomScene> {
  protected:
    std::unique_ptr<RibbonBloomScene> makeScene() override {
        return std::make_unique<RibbonBloomScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }

    // The draw in feedback mode, with colour and texture coordinates, through an orthographic box of ±200
    // units around the eye that clips nothing of the scene; positions come back in eye coordinates.
    std::vector<FeedbackPolygon> drawnInEyeCoordinates() {
        return feedbackInEyeCoordinates(
            GL_3D_COLOR_TEXTURE, 200, 200, 400, [&] { scene->draw(&vis); }, size_t(1) << 21);
    }
};

std::vector<ColourRun> colourRuns(const std::vector<FeedbackPolygon> &polygons) {
    std::vector<ColourRun> runs;
    for (const FeedbackPolygon &polygon : polygons) {
        const FeedbackVertex &v = polygon.front();
        const Colour c{v.r, v.g, v.b, v.a};
        if (runs.empty() || std::abs(runs.back().colour.r - c.r) > 1e-3f ||
            std::abs(runs.back().colour.g - c.g) > 1e-3f || std::abs(runs.back().colour.b - c.b) > 1e-3f ||
            std::abs(runs.back().colour.a - c.a) > 1e-3f)
            runs.push_back({c, 0});
        ++runs.back().polygons;
    }
    return runs;
}

void expectColour(const Colour &actual, const Colour &expected, const char *what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-3f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-3f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-3f) << what;
}

// The colours of the six ball copies as GL receives them, alpha clamped to 0 … 1.
const Colour ballColours[] = {
    {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.6f}, {0.5f, 0.0f, 0.0f, 0.8f},
    {0.0f, 0.2f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.2f, 0.8f}, {1.0f, 0.0f, 0.0f, 1.0f},
};

// The centre line of one drawn ribbon: at every point the band has a vertex on its + side (s = 0) and one on
// its − side (s = 1), with t = i / 49; the point lies half-way between them, however GL split the quads.
std::vector<Point> centreLine(const std::vector<FeedbackPolygon> &polygons, size_t first, size_t count) {
    std::map<float, FeedbackVertex> plus, minus;
    for (size_t p = first; p < first + count; ++p)
        for (const FeedbackVertex &v : polygons[p])
            (v.s == 0.0f ? plus : minus)[v.t] = v;
    std::vector<Point> line;
    for (const auto &[t, a] : plus) {
        const FeedbackVertex &b = minus.at(t);
        line.push_back({(double(a.x) + b.x) / 2, (double(a.y) + b.y) / 2, (double(a.z) + b.z) / 2});
    }
    return line;
}

// The greatest distance of a point of the line from the plane through its first, middle and last points.
double distanceFromPlane(const std::vector<Point> &line) {
    const Point &a = line.front(), &b = line[line.size() / 2], &c = line.back();
    const Point u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    double farthest = 0;
    for (const Point &p : line)
        farthest =
            std::max(farthest, std::abs((p.x - a.x) * n.x + (p.y - a.y) * n.y + (p.z - a.z) * n.z) / length);
    return farthest;
}

TEST_F(RibbonBloomGL, StartDrawsOneNumberForTheRibbonTexture) {
    // The seeds' first numbers, from the generator's rule (state × 214013 + 2531011, bits 16 to 30), worked
    // out in the shell: seed 0 gives 38, 1 gives 41, 3 gives 48, 4 gives 51, 6 gives 58, 7 gives 61, 8 gives
    // 64, 10 gives 71; modulo 9 the modes below.
    struct Case {
        uint32_t seed;
        int mode, texture;
    } cases[] = {{0, 2, 0}, {1, 5, 4}, {3, 3, 1}, {4, 6, 3}, {6, 4, 2}, {7, 7, 6}, {8, 1, 1}, {10, 8, 12}};
    for (const Case &c : cases) {
        seedRand15(c.seed);
        scene->start(library());
        EXPECT_EQ(scene->mode, c.mode) << "seed " << c.seed;
        EXPECT_EQ(scene->ribbonTexture, library()->texture(c.texture)) << "seed " << c.seed;
    }
}

TEST_F(RibbonBloomGL, TheSecondRibbonAndTheCameraFollowClockAndLoudness) {
    // Worked out in the shell from the curve (k = 4, w = intNoise(2) = 0.2936329, T = 2t) and the camera
    // (5 sin 0.21t, 5 cos 0.31t, 4 sin(1.01t + 2) + L/30 − 20).
    struct Case {
        float t, L;
        Point eye;
        Point at0, at5, at10, at49;
    } cases[] = {
        {0.0f,
         0.0f,
         {0, 5, -16.362810},
         {-4, 0, 0},
         {-4.114924, 0.871395, 0},
         {-4.708073, 0.861351, 0},
         {-8.729544, -0.396047, 0}},
        {0.0f,
         50.0f,
         {0, 5, -14.696144},
         {-4, 10, 0},
         {-4.114924, 6.274418, 2.590347},
         {-4.708073, -3.300117, -3.501755},
         {-8.729544, -9.700310, 9.140997}},
        {0.5f,
         0.0f,
         {0.524036, 4.940058, -17.622164},
         {-4, 0.922509, 0},
         {-4.391930, 0.853144, 0},
         {-4.999729, -0.080879, 0},
         {-6.501551, -1.029346, 0}},
        {0.5f,
         50.0f,
         {0.524036, 4.940058, -15.955497},
         {-4, 4.782261, 2.977070},
         {-4.391930, -4.824069, -5.575158},
         {-4.999729, -10.075455, -9.517858},
         {-6.501551, -1.239758, 0.101299}},
    };
    auto expectPoint = [](const Vec3 &actual, const Point &expected, const char *what, const Case &c) {
        EXPECT_NEAR(actual.x, expected.x, 2e-5) << what << " at t " << c.t << ", L " << c.L;
        EXPECT_NEAR(actual.y, expected.y, 2e-5) << what << " at t " << c.t << ", L " << c.L;
        EXPECT_NEAR(actual.z, expected.z, 2e-5) << what << " at t " << c.t << ", L " << c.L;
    };
    for (const Case &c : cases) {
        scene->pulse.clockTotal = c.t;
        scene->pulse.loudness = c.L;
        glLoadIdentity();
        scene->draw(&vis);
        expectPoint(scene->eye, c.eye, "camera", c);
        expectPoint(scene->ribbonPoints[0], c.at0, "point 0", c);
        expectPoint(scene->ribbonPoints[5], c.at5, "point 5", c);
        expectPoint(scene->ribbonPoints[10], c.at10, "point 10", c);
        expectPoint(scene->ribbonPoints[49], c.at49, "point 49", c);
    }
}

TEST_F(RibbonBloomGL, SilentRibbonsLieFlatAndLoudOnesDoNot) {
    struct Case {
        float level;
        bool flat;
    } cases[] = {{0.0f, true}, {100.0f, false}};
    for (const Case &c : cases) {
        scene->start(library());
        for (int i = 0; i < 30; ++i)
            frame(c.level);
        const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates();
        const std::vector<ColourRun> runs = colourRuns(drawn);
        ASSERT_FALSE(runs.empty());
        const size_t ribbonPolygons = runs.front().polygons;
        ASSERT_EQ(ribbonPolygons % (ribbonsDrawn * quadsPerRibbon), 0u) << ribbonPolygons;
        const size_t perRibbon = ribbonPolygons / ribbonsDrawn;
        for (size_t ribbon = 0; ribbon < ribbonsDrawn; ++ribbon) {
            const std::vector<Point> line = centreLine(drawn, ribbon * perRibbon, perRibbon);
            ASSERT_EQ(line.size(), 50u) << "ribbon " << ribbon;
            const double off = distanceFromPlane(line);
            if (c.flat)
                ASSERT_LT(off, 1e-3) << "level " << c.level << ", ribbon " << ribbon;
            else
                ASSERT_GT(off, 0.5) << "level " << c.level << ", ribbon " << ribbon;
        }
    }
}

TEST_F(RibbonBloomGL, TheBallCopiesArriveInTheirColoursCopyZeroTransparentCopyThreeClamped) {
    // In silence the ribbons have the colour (0.3, 0, 0, 0.3); then the six copies in order. Copy 0's alpha
    // of 0 adds nothing under the blend function (GL_SRC_ALPHA, GL_ONE); copy 3's 1.2 arrives as 1.
    frame(0.0f);
    const std::vector<ColourRun> runs = colourRuns(drawnInEyeCoordinates());
    ASSERT_EQ(runs.size(), 7u);
    expectColour(runs[0].colour, {0.3f, 0.0f, 0.0f, 0.3f}, "ribbons");
    EXPECT_EQ(runs[0].polygons % (ribbonsDrawn * quadsPerRibbon), 0u) << "120 replays of two ribbons";
    for (size_t b = 0; b < 6; ++b) {
        expectColour(runs[b + 1].colour, ballColours[b], "ball copy");
        EXPECT_GE(runs[b + 1].polygons, 1984u) << "the whole ball of copy " << b;
    }
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
}

TEST_F(RibbonBloomGL, NoListNameOutlivesAFrame) {
    for (int i = 0; i < 5; ++i) {
        frame(i * 30.0f);
        EXPECT_NE(scene->ribbonList, 0u) << "frame " << i << " made a list";
        for (GLuint name = 1; name <= scene->ribbonList + 64; ++name)
            ASSERT_FALSE(glIsList(name))
                << "list " << name << " after frame " << i << ", which used " << scene->ribbonList;
    }
}

TEST_F(RibbonBloomGL, WithoutAListTheBallsAreStillDrawnAndNoErrorIsRaised) {
    scene->generateLists = [](GLsizei) -> GLuint { return 0; };
    frame(60.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(scene->ribbonList, 0u);
    const std::vector<ColourRun> runs = colourRuns(drawnInEyeCoordinates());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(runs.size(), 6u) << "no ribbons, six balls";
    for (size_t b = 0; b < 6; ++b)
        expectColour(runs[b].colour, ballColours[b], "ball copy");
}

TEST_F(RibbonBloomGL, HandsOnTheLightAtTheEyeTheClearColourAndBothTexturedUnits) {
    // What the scenes before may have left: the tunnel's light position, another clear colour, unit 0 active.
    const GLfloat tunnelPosition[] = {0.0f, 0.0f, 50.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, tunnelPosition);
    glEnable(GL_LIGHT0);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    scene->multitexture.activeTexture(GL_TEXTURE0_ARB);

    frame(60.0f);

    GLfloat position[4], clear[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(position, position + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0, 0, 0, 0.5f}));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    const TextureUnitState unit0{
        true, scripts()->texture(0).name, true, true, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE};
    const TextureUnitState unit1{
        true, scripts()->texture(3).name, false, false, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_MODULATE};
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), unit0);
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB), unit1);
}

} // namespace
