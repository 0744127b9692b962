// The square tunnel scene on a real GL context with the plug-in's pictures: the texture pair and mode its
// start draws, the spin rules of its update, where its fifty tubes sit and how they are turned (caught in
// feedback mode), the random numbers very loud frames take for the turning directions, and what each mode
// choice does to the two texture units, mode choice 18 leaving them as the scene before set them.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/SquareTunnelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int tubes = 50;
constexpr double pi = 3.14159265358979323846;

// One drawn tube as feedback reports it, in eye coordinates.
struct DrawnTube {
    double x, y, z;     // centre
    double halfEdge;    // half the width of the square, seen end-on
    double halfDepth;   // half its length along the view axis
    double orientation; // degrees of turn about the view axis, from −45 to 45 (a square repeats every 90)
};

// How one texture unit stands: its texture, where its coordinates come from, how it combines.
struct UnitState {
    GLuint texture;
    GLenum generation; // 0: generation off, the coordinate array is used
    GLint environment;
    bool enabled; // GL_TEXTURE_2D
};

class SquareTunnelGL : public OneSceneGLTest<SquareTunnelScene> {
  protected:
    std::unique_ptr<SquareTunnelScene> makeScene() override {
        return std::make_unique<SquareTunnelScene>(40.0, 64.0f, 64.0f);
    }

    // Draws in feedback mode through an orthographic box of ±extent around the eye, so that window
    // coordinates map straight back to eye coordinates, and measures each tube.
    std::vector<DrawnTube> drawnTubes(double extent) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -extent, extent);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(GL_3D, [&] { scene->draw(&vis); });

        // Feedback may split a quad into triangles; either way each tube gives the same number of polygons.
        EXPECT_EQ(drawn.size() % tubes, 0u);
        const size_t perTube = drawn.size() / tubes;
        std::vector<DrawnTube> result;
        for (size_t tube = 0; tube < tubes && perTube > 0; ++tube) {
            std::vector<Point> points;
            for (size_t p = tube * perTube; p < (tube + 1) * perTube; ++p)
                for (const FeedbackVertex &window : drawn[p])
                    points.push_back({(2.0 * (window.x - viewport[0]) / viewport[2] - 1.0) * extent,
                                      (2.0 * (window.y - viewport[1]) / viewport[3] - 1.0) * extent,
                                      -(2.0 * window.z - 1.0) * extent});
            result.push_back(measure(points));
        }
        return result;
    }

    // A square tube seen end-on: its corners lie symmetrically about its centre however it is turned.
    struct Point {
        double x, y, z;
    };
    static DrawnTube measure(const std::vector<Point> &points) {
        Point low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
        for (const Point &v : points) {
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
        }
        DrawnTube tube{
            (low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2, 0, (high.z - low.z) / 2, 0};
        const Point &corner = points[0];
        tube.halfEdge = std::hypot(corner.x - tube.x, corner.y - tube.y) / std::sqrt(2.0);
        double degrees = std::atan2(corner.y - tube.y, corner.x - tube.x) * 180.0 / pi - 45.0;
        degrees = std::remainder(degrees, 90.0);
        tube.orientation = degrees;
        return tube;
    }

    UnitState unit(GLenum which) {
        scene->multitexture.activeTexture(which);
        UnitState state{GLuint(glInteger(GL_TEXTURE_BINDING_2D)), 0, 0,
                        glIsEnabled(GL_TEXTURE_2D) == GL_TRUE};
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), glIsEnabled(GL_TEXTURE_GEN_T));
        if (glIsEnabled(GL_TEXTURE_GEN_S)) {
            GLint mode = 0;
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
            state.generation = GLenum(mode);
        }
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &state.environment);
        scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
        return state;
    }

    // What a scene before this one leaves on a unit.
    void leaveOnUnit(GLenum which, GLuint texture, GLenum generation, GLint environment) {
        scene->multitexture.activeTexture(which);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GLint(generation));
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GLint(generation));
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
        scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
    }

    // The first seed from which start draws this pair choice, and a mode choice accepted by wantMode.
    template <class ModeTest> static uint32_t seedGiving(int pair, ModeTest wantMode) {
        for (uint32_t seed = 0;; ++seed) {
            seedRand15(seed);
            const int r = rand15() % 20;
            if (r == pair && wantMode(rand15() % 60))
                return seed;
        }
    }
};

void expectUnit(const UnitState &actual, const UnitState &expected, const char *what, int mode) {
    EXPECT_EQ(actual.texture, expected.texture) << what << ", mode " << mode;
    EXPECT_EQ(actual.generation, expected.generation) << what << ", mode " << mode;
    EXPECT_EQ(actual.environment, expected.environment) << what << ", mode " << mode;
    EXPECT_EQ(actual.enabled, expected.enabled) << what << ", mode " << mode;
}

TEST_F(SquareTunnelGL, StartDrawsThePairThenTheModeAndTakesThatRowsTextureA) {
    // A fresh scene whose first pair choice keeps the textures has none.
    scene = std::make_unique<SquareTunnelScene>(40.0, 64.0f, 64.0f);
    seedRand15(seedGiving(18, [](int) { return true; }));
    scene->start(library());
    EXPECT_EQ(scene->textureA, 0u);
    EXPECT_EQ(scene->textureB, 0u);

    struct Case {
        int pair, a; // library index of texture A; -1: the textures of the visit before stay
    } cases[] = {{0, 22}, {1, 1}, {2, 0}, {5, 4}, {6, 9}, {9, 12}, {17, 21}, {18, -1}, {19, -1}};
    for (const Case &c : cases) {
        const GLuint before = scene->textureA;
        const uint32_t seed = seedGiving(c.pair, [](int) { return true; });
        seedRand15(seed);
        rand15();
        const int mode = rand15() % 60;
        const uint32_t after = rand15State();

        seedRand15(seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->pairChoice, c.pair);
        EXPECT_EQ(scene->modeChoice, mode) << "pair " << c.pair;
        EXPECT_EQ(rand15State(), after) << "two numbers drawn, pair " << c.pair;
        EXPECT_EQ(scene->textureA, c.a < 0 ? before : library()->texture(c.a)) << "pair " << c.pair;
        EXPECT_EQ(scene->textureB, library()->texture(6)) << "pair " << c.pair;
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
}

TEST_F(SquareTunnelGL, UpdateTurnsByThreeTenthsPlusTheSquaredLevelTermAndFlipsAtTheBand) {
    struct Case {
        float level, gain;
        float wobble;
        int direction, directionAfter;
        float angleAfter, wobbleAfter; // from an angle of 10
    } cases[] = {
        {0, 1, 0.005f, 1, -1, 10.3f, -0.005f},  // silence: the band is empty
        {0, 1, -0.005f, -1, 1, 10.3f, 0.005f},  //
        {40, 1, 3.8f, 1, -1, 6.3f, 3.79f},      // band ±3.75; 10 − 2² + 0.3
        {20, 2, -3.8f, -1, 1, 14.3f, -3.79f},   // level × gain = 40; 10 + 2² + 0.3
        {40, 1, 1.0f, -1, -1, 6.3f, 0.99f},     // inside the band the direction holds
        {40, 1, 1.0f, 1, 1, 14.3f, 1.01f},      //
        {127, 1, 0.0f, 1, 1, 50.62250f, 0.01f}, // 10 + 6.35² + 0.3
    };
    for (const Case &c : cases) {
        scene->angle = 10.0f;
        scene->wobble = c.wobble;
        scene->spinDirection = c.direction;
        scene->update(c.level, &vis, c.gain);
        EXPECT_EQ(scene->L, c.level * c.gain);
        EXPECT_EQ(scene->spinDirection, c.directionAfter) << "level " << c.level << ", wobble " << c.wobble;
        EXPECT_NEAR(scene->angle, c.angleAfter, 1e-4) << "level " << c.level << ", wobble " << c.wobble;
        EXPECT_NEAR(scene->wobble, c.wobbleAfter, 1e-6) << "level " << c.level << ", wobble " << c.wobble;
    }
    // The time phase is the tick count of the latest update in ten-thousandths.
    EXPECT_EQ(scene->tick, 3600000u);
    EXPECT_EQ(scene->t, 360.0f);
}

TEST_F(SquareTunnelGL, InSilenceTheTubesSitCentredOneInsideTheOtherEightUnitsAhead) {
    // The stack sways towards the viewer by 0.1 sin(12 tick / 10000), 12 tick wrapping at 2³².
    struct Clock {
        uint64_t milliseconds;
        double z;
    } clocks[] = {
        {3600000, -8.030516},                    // sin(4320) = −0.30516
        {400000000, -8.082663},                  // 12 tick wraps to 505032704: sin(50503.2704)
        {(uint64_t(1) << 32) + 1000, -7.906796}, // the tick wraps to 1000: sin(1.2)
    };
    // Each tube 5 % smaller than the one before, from twice 0.95.
    struct Size {
        int n;
        double halfEdge;
    } sizes[] = {{1, 1.9}, {2, 1.805}, {10, 1.197474}, {50, 0.153890}};
    for (const Clock &clock : clocks) {
        platform::setVirtualClock(clock.milliseconds * 1000u);
        scene->update(0.0f, &vis, 1.0f);
        const std::vector<DrawnTube> drawn = drawnTubes(20.0);
        ASSERT_EQ(drawn.size(), size_t(tubes));
        for (int i = 0; i < tubes; ++i) {
            EXPECT_NEAR(drawn[i].x, 0.0, 1e-4) << "tube " << i + 1;
            EXPECT_NEAR(drawn[i].y, 0.0, 1e-4) << "tube " << i + 1;
            EXPECT_NEAR(drawn[i].z, clock.z, 1e-4) << "tube " << i + 1 << ", tick " << clock.milliseconds;
            EXPECT_NEAR(drawn[i].halfDepth, drawn[i].halfEdge, 1e-4) << "tube " << i + 1;
        }
        for (const Size &size : sizes)
            EXPECT_NEAR(drawn[size.n - 1].halfEdge, size.halfEdge, 1e-4) << "tube " << size.n;
    }
}

TEST_F(SquareTunnelGL, AboveSixtyEveryTubeTakesItsTurningDirectionFromTheRandomSource) {
    struct Case {
        float level, gain;
        int draws;
    } cases[] = {{0, 1, 0}, {60, 1, 0}, {30, 2, 0}, {61, 1, 50}, {21, 3, 50}, {127, 1, 50}};
    for (const Case &c : cases) {
        seedRand15(12345);
        for (int i = 0; i < c.draws; ++i)
            rand15();
        const uint32_t after = rand15State();
        seedRand15(12345);
        frame(c.level, c.gain);
        EXPECT_EQ(rand15State(), after) << "level " << c.level << " × gain " << c.gain;
    }

    // With the angle at 100 every tube is turned 90.1 degrees plus 0.5 d n. In silence d alternates from +1;
    // very loud, d is +1 where the tube's random number is even: from seed 1 they are 41, 18467, 6334, 26500,
    // 19169.
    struct Turn {
        int n;
        double degrees;
    };
    struct Run {
        float level;
        std::vector<Turn> turns;
    } runs[] = {
        {0, {{1, 0.6}, {2, -0.9}, {3, 1.6}, {4, -1.9}, {50, -24.9}}},
        {127, {{1, -0.4}, {2, -0.9}, {3, 1.6}, {4, 2.1}, {5, -2.4}}},
    };
    for (const Run &run : runs) {
        scene->update(run.level, &vis, 1.0f);
        scene->angle = 100.0f;
        seedRand15(1);
        const std::vector<DrawnTube> drawn = drawnTubes(100.0);
        ASSERT_EQ(drawn.size(), size_t(tubes));
        for (const Turn &turn : run.turns)
            EXPECT_NEAR(drawn[turn.n - 1].orientation, turn.degrees, 0.05)
                << "level " << run.level << ", tube " << turn.n;
    }
}

TEST_F(SquareTunnelGL, EachModeChoiceSetsBothUnitsWithModulate) {
    const GLuint A = scene->textureA = library()->texture(22), B = scene->textureB = library()->texture(6);
    ASSERT_NE(A, B);
    const GLenum array = 0, sphere = GL_SPHERE_MAP, eye = GL_EYE_LINEAR;
    struct Case {
        int mode;
        UnitState unit0, unit1;
    } cases[] = {
        {0, {A, sphere, GL_MODULATE, true}, {B, array, GL_MODULATE, true}},
        {17, {A, sphere, GL_MODULATE, true}, {B, array, GL_MODULATE, true}},
        {19, {A, array, GL_MODULATE, true}, {B, sphere, GL_MODULATE, true}},
        {35, {A, array, GL_MODULATE, true}, {B, sphere, GL_MODULATE, true}},
        {36, {A, eye, GL_MODULATE, true}, {B, array, GL_MODULATE, true}},
        {59, {A, eye, GL_MODULATE, true}, {B, array, GL_MODULATE, true}},
    };
    GLuint other;
    glGenTextures(1, &other);
    for (const Case &c : cases) {
        // What the scene before left on both units, switched off on unit 0.
        leaveOnUnit(GL_TEXTURE0_ARB, other, GL_OBJECT_LINEAR, GL_DECAL);
        leaveOnUnit(GL_TEXTURE1_ARB, other, GL_OBJECT_LINEAR, GL_DECAL);
        scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_2D);
        scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
        glDisable(GL_BLEND);

        scene->modeChoice = c.mode;
        frame(0.0f);
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB) << "mode " << c.mode;
        expectUnit(unit(GL_TEXTURE0_ARB), c.unit0, "unit 0", c.mode);
        expectUnit(unit(GL_TEXTURE1_ARB), c.unit1, "unit 1", c.mode);
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "mode " << c.mode;
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "mode " << c.mode;
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "mode " << c.mode;
    }
    glDeleteTextures(1, &other);
}

TEST_F(SquareTunnelGL, ModeChoice18LeavesBothUnitsAsTheSceneBeforeSetThemButBindsB) {
    GLuint before[2];
    glGenTextures(2, before);
    leaveOnUnit(GL_TEXTURE0_ARB, before[0], GL_OBJECT_LINEAR, GL_REPLACE);
    leaveOnUnit(GL_TEXTURE1_ARB, before[1], GL_EYE_LINEAR, GL_DECAL);

    seedRand15(seedGiving(3, [](int mode) { return mode == 18; }));
    scene->start(library());
    ASSERT_EQ(scene->modeChoice, 18);
    const GLuint B = library()->texture(6);
    ASSERT_EQ(scene->textureB, B);

    for (float level : {0.0f, 127.0f}) {
        for (int f = 0; f < 3; ++f)
            frame(level);
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        expectUnit(unit(GL_TEXTURE0_ARB), {before[0], GL_OBJECT_LINEAR, GL_REPLACE, true}, "unit 0", 18);
        expectUnit(unit(GL_TEXTURE1_ARB), {B, GL_EYE_LINEAR, GL_DECAL, true}, "unit 1", 18);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
    glDeleteTextures(2, before);
}

} // namespace
