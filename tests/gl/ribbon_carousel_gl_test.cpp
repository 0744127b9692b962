// The ribbon carousel scene on a real GL context with the plug-in's pictures and meshes: the texture pair its
// start draws, the ribbon curve and the camera by clock and loudness, the orbit from its first frame on, the
// draw as GL receives it (feedback mode): 48 replays of the two magenta ribbons, then six violet balls whose
// scales run from −3 to 2 in silence, the one of scale 0 a point; that no list name outlives a frame, that
// a frame without a list still draws the balls, and the state it hands on to later scenes.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/RibbonCarouselScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int ribbonsDrawn = 48 * 2; // two ribbons in each of 48 replays of the list
constexpr int quadsPerRibbon = 49;

struct Point {
    double x, y, z;
};

struct Colour {
    float r, g, b, a;
};

// Consecutive polygons of one colour: the colour, where they begin and how many.
struct ColourRun {
    Colour colour;
    size_t first, polygons;
};

class RibbonCarouselGL : public OneSceneGLTest<RibbonCarouselScene> {
  protected:
    std::unique_ptr<RibbonCarouselScene> makeScene() override {
        return std::make_unique<RibbonCarouselScene>(40.0, scripts(), meshes(), 64.0f, 64.0f);
    }

    // The draw under the identity model-view matrix; where the matrix it leaves puts the model origin, which
    // is the orbit's point in eye coordinates.
    Point orbitInEyeCoordinates() {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(&vis);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return {m[12], m[13], m[14]};
    }

    // The draw in feedback mode, with colour and texture coordinates, through an orthographic box of ±200
    // units around the eye that clips nothing of the scene; positions come back in eye coordinates. The
    // orbit's point, in eye coordinates, goes to `orbit`.
    std::vector<FeedbackPolygon> drawnInEyeCoordinates(Point &orbit) {
        return feedbackInEyeCoordinates(
            GL_3D_COLOR_TEXTURE, 200, 200, 400, [&] { orbit = orbitInEyeCoordinates(); }, size_t(1) << 21);
    }
};

std::vector<ColourRun> colourRuns(const std::vector<FeedbackPolygon> &polygons) {
    std::vector<ColourRun> runs;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const FeedbackVertex &v = polygons[p].front();
        const Colour c{v.r, v.g, v.b, v.a};
        if (runs.empty() || std::abs(runs.back().colour.r - c.r) > 1e-3f ||
            std::abs(runs.back().colour.g - c.g) > 1e-3f || std::abs(runs.back().colour.b - c.b) > 1e-3f ||
            std::abs(runs.back().colour.a - c.a) > 1e-3f)
            runs.push_back({c, p, 0});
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

const Colour ribbonColour{1.0f, 0.0f, 0.7f, 1.0f};
const Colour ballColour{0.9f, 0.3f, 0.9f, 0.4f};

TEST_F(RibbonCarouselGL, StartDrawsOneNumberForTheTexturePair) {
    // The seeds' first numbers, from the generator's rule (state × 214013 + 2531011, bits 16 to 30), worked
    // out in the shell: seed 3 gives 48, 7 gives 61, 0 gives 38, 2 gives 45, 6 gives 58, 1 gives 41; modulo 6
    // the modes 0 to 5, each with its pair of library textures.
    struct Case {
        uint32_t seed;
        int mode, ribbon, first;
    } cases[] = {{3, 0, 0, 4}, {7, 1, 1, 0}, {0, 2, 0, 2}, {2, 3, 1, 4}, {6, 4, 2, 2}, {1, 5, 4, 1}};
    for (const Case &c : cases) {
        seedRand15(c.seed);
        scene->start(library());
        EXPECT_EQ(scene->mode, c.mode) << "seed " << c.seed;
        EXPECT_EQ(scene->ribbonTexture, library()->texture(c.ribbon)) << "seed " << c.seed;
        EXPECT_EQ(scene->firstTexture, library()->texture(c.first)) << "seed " << c.seed;
    }
}

TEST_F(RibbonCarouselGL, TheSecondRibbonAndTheCameraFollowClockAndLoudness) {
    // Worked out in the shell from the curve (k = 4, w = intNoise(2) = 0.2936329, T = 2t, r = 1 / (i − 50),
    // Q = (L / 60)²) and the camera (L / 10, 1, −10). At t = 0 the ribbon starts from θ = 0.2 i; at the
    // first point r = −1/50, so in silence it starts flat at the height 0 and swings out towards its end.
    struct Case {
        float t, L;
        Point eye;
        Point at0, at10, at25, at49;
    } cases[] = {
        {0.0f,
         0.0f,
         {0, 1, -10},
         {-4, 0, 0},
         {-4.708073, -0.021534, 0},
         {-4.895422, 0.038490, 0},
         {-8.729544, 0.396047, 0}},
        {0.0f,
         60.0f,
         {6, 1, -10},
         {-4, 0.76, 1},
         {-4.708073, 0.678466, 0.747559},
         {-4.895422, 0.558490, 0.712733},
         {-8.729544, -10.603953, 12.789431}},
        {0.5f,
         0.0f,
         {0, 1, -10},
         {-4, -0.018450, 0},
         {-4.999729, 0.002022, 0},
         {-4.007371, 0.004470, 0},
         {-6.501551, 1.029346, 0}},
        {0.5f,
         60.0f,
         {6, 1, -10},
         {-4, 0.741550, 0.814885},
         {-4.999729, 0.702022, 0.714309},
         {-4.007371, 0.524470, 1.113774},
         {-6.501551, -9.970654, 6.777171}},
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
        expectPoint(scene->ribbonPoints[10], c.at10, "point 10", c);
        expectPoint(scene->ribbonPoints[25], c.at25, "point 25", c);
        expectPoint(scene->ribbonPoints[49], c.at49, "point 49", c);
    }
}

TEST_F(RibbonCarouselGL, TheOrbitStartsAtOneZeroMinusSixAndTurnsWithTheClock) {
    // The orbit's point seen from the camera, worked out by hand with the look-at basis: from E = (0, 1, −10)
    // towards the origin, side (−1, 0, 0), up (0, 10, 1) / √101, back (0, −1, 10) / √101 (L = 60 moves the
    // camera to (6, 1, −10)). At t = 0 the orbit is at (1, 0, −6); at t = π / (4 × 0.2571852) = 3.0538232 the
    // angle a is −π/2 and the orbit is at (−1, 0, 0).
    struct Case {
        float t, L;
        Point seen;
    } cases[] = {
        {0.0f, 0.0f, {-1, -0.597022, -4.079652}},
        {0.0f, 60.0f, {2.229482, -0.483520, -6.065939}},
        {3.0538232f, 0.0f, {1, 0, -10.049876}},
        {3.0538232f, 60.0f, {0.857493, 0.043956, -12.217315}},
    };
    for (const Case &c : cases) {
        scene->pulse.clockTotal = c.t;
        scene->pulse.loudness = c.L;
        const Point seen = orbitInEyeCoordinates();
        EXPECT_NEAR(seen.x, c.seen.x, 1e-4) << "t " << c.t << ", L " << c.L;
        EXPECT_NEAR(seen.y, c.seen.y, 1e-4) << "t " << c.t << ", L " << c.L;
        EXPECT_NEAR(seen.z, c.seen.z, 1e-4) << "t " << c.t << ", L " << c.L;
    }

    // The first real frame after start: the scene clock has run one frame of 1/60 s, so the orbit is
    // still within a few thousandths of (1, 0, −6).
    scene->start(library());
    frame(0.0f);
    EXPECT_NEAR(scene->pulse.clockTotal, 1.0 / 60, 1e-4);
    const Point seen = orbitInEyeCoordinates();
    EXPECT_NEAR(seen.x, -1, 2e-3);
    EXPECT_NEAR(seen.y, -0.597022, 2e-3);
    EXPECT_NEAR(seen.z, -4.079652, 2e-3);
}

TEST_F(RibbonCarouselGL, FortyEightReplaysOfTwoMagentaRibbonsThenSixVioletBalls) {
    frame(40.0f);
    Point orbit{};
    const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates(orbit);
    const std::vector<ColourRun> runs = colourRuns(drawn);
    ASSERT_EQ(runs.size(), 2u);
    expectColour(runs[0].colour, ribbonColour, "ribbons");
    expectColour(runs[1].colour, ballColour, "balls");
    const size_t ribbonPolygons = runs[0].polygons;
    // GL hands each quad back whole or split into two triangles.
    ASSERT_TRUE(ribbonPolygons == ribbonsDrawn * quadsPerRibbon ||
                ribbonPolygons == 2 * ribbonsDrawn * quadsPerRibbon)
        << ribbonPolygons;
    const size_t ballTriangles = size_t(meshes()->mesh(1).indexCount / 3);
    EXPECT_EQ(runs[1].polygons, 6 * ballTriangles);

    // Every replay sits turned differently: no two copies of a ribbon start at the same place.
    const size_t perRibbon = ribbonPolygons / ribbonsDrawn;
    for (size_t a = 0; a < ribbonsDrawn; ++a)
        for (size_t b = a + 2; b < ribbonsDrawn; b += 2) {
            const FeedbackVertex &p = drawn[a * perRibbon].front(), &q = drawn[b * perRibbon].front();
            const double apart = std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
            EXPECT_GT(apart, 0.05) << "ribbons " << a << " and " << b;
        }
}

TEST_F(RibbonCarouselGL, TheBallsAreScaledFromMinusThreeToTwoAndGrowWithTheLoudness) {
    // Each ball's vertex v lies at the orbit's point plus its scale times the same turned mesh vertex, so
    // (ball − orbit) × the largest scale = (largest ball − orbit) × the ball's scale. The scales are
    // L / 120 + n for n = −3 … 2: in silence −3 … 2 with a point for n = 0; at L = 60 each half a unit more.
    struct Case {
        float L;
        double scales[6];
    } cases[] = {
        {0.0f, {-3, -2, -1, 0, 1, 2}},
        {60.0f, {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5}},
    };
    const size_t ballTriangles = size_t(meshes()->mesh(1).indexCount / 3);
    for (const Case &c : cases) {
        scene->pulse.loudness = c.L;
        scene->pulse.spin = 30.0f;
        Point orbit{};
        const std::vector<FeedbackPolygon> drawn = drawnInEyeCoordinates(orbit);
        const std::vector<ColourRun> runs = colourRuns(drawn);
        ASSERT_EQ(runs.size(), 2u) << "L " << c.L;
        ASSERT_EQ(runs[1].polygons, 6 * ballTriangles) << "L " << c.L;
        const size_t largest = runs[1].first + 5 * ballTriangles;
        double reach = 0; // how far the largest ball reaches from the orbit's point
        for (size_t ball = 0; ball < 6; ++ball) {
            const size_t first = runs[1].first + ball * ballTriangles;
            for (size_t p = 0; p < ballTriangles; ++p)
                for (size_t v = 0; v < 3; ++v) {
                    const FeedbackVertex &mine = drawn[first + p][v], &big = drawn[largest + p][v];
                    const double s = c.scales[ball], b = c.scales[5];
                    reach = std::max(reach, std::hypot(big.x - orbit.x, big.y - orbit.y, big.z - orbit.z));
                    ASSERT_NEAR((mine.x - orbit.x) * b, (big.x - orbit.x) * s, 2e-3)
                        << "L " << c.L << ", ball " << ball << ", triangle " << p;
                    ASSERT_NEAR((mine.y - orbit.y) * b, (big.y - orbit.y) * s, 2e-3)
                        << "L " << c.L << ", ball " << ball << ", triangle " << p;
                    ASSERT_NEAR((mine.z - orbit.z) * b, (big.z - orbit.z) * s, 2e-3)
                        << "L " << c.L << ", ball " << ball << ", triangle " << p;
                }
        }
        // The rippled ball's radius is about 1, so the largest ball reaches about its scale.
        EXPECT_GT(reach, 0.8 * c.scales[5]) << "L " << c.L;
        EXPECT_LT(reach, 1.5 * c.scales[5]) << "L " << c.L;
    }
}

TEST_F(RibbonCarouselGL, NoListNameOutlivesAFrame) {
    for (int i = 0; i < 5; ++i) {
        frame(i * 30.0f);
        EXPECT_NE(scene->ribbonList, 0u) << "frame " << i << " made a list";
        for (GLuint name = 1; name <= scene->ribbonList + 64; ++name)
            ASSERT_FALSE(glIsList(name))
                << "list " << name << " after frame " << i << ", which used " << scene->ribbonList;
    }
}

TEST_F(RibbonCarouselGL, WithoutAListTheBallsAreStillDrawnAndNoErrorIsRaised) {
    scene->generateLists = [](GLsizei) -> GLuint { return 0; };
    frame(60.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(scene->ribbonList, 0u);
    Point orbit{};
    const std::vector<ColourRun> runs = colourRuns(drawnInEyeCoordinates(orbit));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_EQ(runs.size(), 1u) << "no ribbons, only the balls";
    expectColour(runs[0].colour, ballColour, "balls");
    EXPECT_EQ(runs[0].polygons, 6 * size_t(meshes()->mesh(1).indexCount / 3));
}

TEST_F(RibbonCarouselGL, HandsOnTheLightAtTheEyeSwitchedOnAndUnitZeroWithTheRibbonTexture) {
    // What the scenes before may have left: the tunnel's light position with the light off, lighting on,
    // unit 1 active and textured with sphere-map generation, unit 0 decal.
    const GLfloat tunnelPosition[] = {0.0f, 0.0f, 50.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, tunnelPosition);
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    frame(60.0f);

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
    const TextureUnitState unit0{true,          scene->ribbonTexture, false,      false,
                                 GL_SPHERE_MAP, GL_SPHERE_MAP,        GL_MODULATE};
    EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB), unit0);
    EXPECT_FALSE(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB).enabled);
}

} // namespace
