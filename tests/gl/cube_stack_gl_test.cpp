// The cube stack scene on a real GL context with the plug-in's pictures: where its seven cubes land and how
// large they are (caught in feedback mode), its motion in silence, the texture pair a start picks, and the
// matrix stack its draw leaves.
#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/CubeStackScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct Point {
    double x, y, z;
};

// One drawn cube as feedback reports it, in eye coordinates.
struct DrawnCube {
    Point centre;
    double radius; // centre to corner: half-edge × √3
};

class CubeStackGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        if (!context->ready())
            return;
        // The plug-in's own pictures, in the folder this program was built into.
        platform::setLibraryDirectory(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
        library = std::make_unique<TextureLibrary>(winampVisGetHeader()->getModule(0));
    }
    static void TearDownTestSuite() {
        library.reset();
        platform::setLibraryDirectory("");
        context.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_TRUE(library);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        seedRand15(0);
    }
    void TearDown() override {
        platform::clearVirtualClock();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One frame as the director runs it, 16 ms after the last.
    void frame(CubeStackScene &scene, float level) {
        platform::advanceVirtualClock(16000);
        scene.update(level, &vis, 1.0f);
    }

    // Draws the scene in feedback mode through an orthographic box of ±extent around the eye, so that window
    // coordinates map straight back to eye coordinates, and returns each cube's centre and corner distance.
    std::vector<DrawnCube> drawnCubes(CubeStackScene &scene, int cubes) {
        const double extent = 100.0;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -extent, extent);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);

        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(GL_3D, [&] { scene.draw(&vis); });
        EXPECT_FALSE(drawn.empty()) << "nothing drawn";

        // Feedback may split a quad into triangles; either way each cube gives the same number of polygons.
        std::vector<std::vector<Point>> polygons;
        for (const FeedbackPolygon &polygon : drawn) {
            std::vector<Point> &points = polygons.emplace_back();
            for (const FeedbackVertex &window : polygon)
                points.push_back({(2.0 * (window.x - viewport[0]) / viewport[2] - 1.0) * extent,
                                  (2.0 * (window.y - viewport[1]) / viewport[3] - 1.0) * extent,
                                  -(2.0 * window.z - 1.0) * extent});
        }
        EXPECT_EQ(polygons.size() % size_t(cubes), 0u);
        const size_t perCube = polygons.size() / size_t(cubes);

        // A cube's corners are symmetric about its centre, however it is turned.
        std::vector<DrawnCube> result;
        for (int c = 0; c < cubes; ++c) {
            Point low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
            for (size_t p = c * perCube; p < (c + 1) * perCube; ++p)
                for (const Point &v : polygons[p]) {
                    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
                    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
                }
            DrawnCube cube{{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2}, 0.0};
            for (size_t p = c * perCube; p < (c + 1) * perCube; ++p)
                for (const Point &v : polygons[p])
                    cube.radius = std::max(cube.radius, std::hypot(v.x - cube.centre.x, v.y - cube.centre.y,
                                                                   v.z - cube.centre.z));
            result.push_back(cube);
        }
        return result;
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> library;
    winampVisModule vis{};
};

TEST_F(CubeStackGL, CubesSpreadTowardsTheViewerAndGrowWithLoudness) {
    const double root3 = std::sqrt(3.0);
    struct Case {
        float loudness;
        std::array<double, 7> z;        // centre of each cube, in drawing order
        std::array<double, 7> halfEdge; // of each cube
    } cases[] = {
        {0, {-20, -20, -20, -20, -20, -20, -20}, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
        // (2.54)² × n − 20 for n = 10 down to 4; (1 + 12.7 / 30) × (1.27 k + 0.1) for k = 0 to 6.
        {127,
         {44.516, 38.0644, 31.6128, 25.1612, 18.7096, 12.258, 5.8064},
         {0.1423, 1.95, 3.7576, 5.5652, 7.3729, 9.1805, 10.9881}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness);
        CubeStackScene scene(40.0, 64.0f, 64.0f);
        scene.start(library.get());
        frame(scene, c.loudness);

        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        const std::vector<DrawnCube> cubes = drawnCubes(scene, 7);
        ASSERT_EQ(cubes.size(), 7u);
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(testing::Message() << "cube " << k);
            EXPECT_NEAR(cubes[k].centre.x, 0.0, 1e-3);
            EXPECT_NEAR(cubes[k].centre.y, 0.0, 1e-3);
            EXPECT_NEAR(cubes[k].centre.z, c.z[k], 1e-3);
            EXPECT_NEAR(cubes[k].radius, c.halfEdge[k] * root3, 1e-3);
        }

        // The draw leaves the model-view stack and matrix as it found them.
        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depth);
        GLfloat matrix[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
    }
}

TEST_F(CubeStackGL, SilenceTurnsOneDegreeAFrameAndHoldsTheSwing) {
    CubeStackScene scene(40.0, 64.0f, 64.0f);
    scene.start(library.get());
    for (int i = 0; i < 10; ++i)
        frame(scene, 127);
    const float swing = scene.swing;
    ASSERT_NE(swing, 0.0f);
    for (int i = 0; i < 100; ++i) {
        const float spin = scene.spin;
        frame(scene, 0);
        EXPECT_EQ(scene.spin, spin + 1.0f) << "frame " << i;
        EXPECT_EQ(scene.swing, swing) << "frame " << i;
    }
}

TEST_F(CubeStackGL, StartTakesOneRandomNumberForItsTexturePair) {
    // Worked out from the generator's rule: seed 17 steps to 6169232, whose high half 94 picks row 94 % 19
    // = 18; seed 0 steps to 2531011, high half 38, row 0.
    struct Case {
        uint32_t seed, after;
        int unit0, unit1; // TextureLibrary indices
    } cases[] = {
        {17, 6169232, 1, 22},
        {0, 2531011, 22, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        const uint32_t after = c.after;
        seedRand15(c.seed);
        CubeStackScene scene(40.0, 64.0f, 64.0f);
        EXPECT_TRUE(scene.start(library.get()));
        EXPECT_EQ(rand15State(), after);
        EXPECT_EQ(scene.textures[0], library->texture(c.unit0));
        EXPECT_EQ(scene.textures[1], library->texture(c.unit1));
        EXPECT_EQ(scene.cube->startCount, 1);

        // Whole seconds count from the start.
        platform::advanceVirtualClock(2500000);
        scene.update(0, &vis, 1.0f);
        EXPECT_EQ(scene.seconds, 2u);
    }
}

} // namespace
