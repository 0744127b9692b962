// The metaball lattice scene on a real GL context: the 125 copies of the private surface as GL receives them
// (feedback mode, taken back into the lattice's own frame): the inner 27 twice the size of the outer 98, and
// every copy at its lattice offset at loudness 0, 30 and 60; the lighting its start sets; and an hour of the
// camera's walk, after which the lattice looks as it did at the start.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/platform.h"
#include "render/gl.h"
#include "scenes/MetaballLatticeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int viewWidth = 64, viewHeight = 48;
constexpr int copies = 125;

// The smallest box around some points.
struct Box {
    double low[3] = {1e30, 1e30, 1e30};
    double high[3] = {-1e30, -1e30, -1e30};
    void take(const double p[3]) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    double size(int axis) const { return high[axis] - low[axis]; }
};

// Lattice indices of copy n in drawing order: a outermost, c innermost, each from −2 to 2.
struct Slot {
    int a, b, c;
    bool inner() const { return std::abs(a) <= 1 && std::abs(b) <= 1 && std::abs(c) <= 1; }
};
Slot slotOf(int n) { return {n / 25 - 2, n / 5 % 5 - 2, n % 5 - 2}; }

class MetaballLatticeGL : public SceneGLTest {
  protected:
    void SetUp() override {
        SceneGLTest::SetUp();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        build();
    }

    void build() {
        scene = std::make_unique<MetaballLatticeScene>(40.0, float(viewWidth), float(viewHeight));
        scene->start(library());
        scene->reset();
    }

    void update(float level) {
        platform::advanceVirtualClock(16667);
        scene->update(level, nullptr, 1.0f);
    }
    // The draw as the director makes it.
    void drawOnly() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(nullptr);
    }

    // Pixels of the view with any colour in them.
    int litPixels() {
        std::vector<uint8_t> rgb(viewWidth * viewHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, viewWidth, viewHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 24;
        return lit;
    }

    // One frame at `level` with the private surface's tumbling held at 0, so that each copy is the surface
    // only moved and scaled. The draw goes through an orthographic box of ±200 around the eye in feedback
    // mode, and every vertex is taken back into the lattice's frame: the model-view matrix the draw leaves.
    // Returns the box around each copy, in drawing order.
    std::vector<Box> copiesInLatticeFrame(float level) {
        update(level);
        scene->inner.rotationAngle = 0.0f;
        constexpr double reach = 200.0;
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-reach, reach, -reach, reach, -reach, reach);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(
            GL_3D, [&] { scene->draw(nullptr); }, size_t(1) << 23);
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);

        std::vector<Box> boxes(copies);
        EXPECT_EQ(drawn.size() % copies, 0u) << "every copy is the same list";
        const size_t perCopy = drawn.size() / copies;
        EXPECT_GT(perCopy, 100u);
        for (size_t p = 0; p < perCopy * copies; ++p)
            for (const FeedbackVertex &v : drawn[p]) {
                // Window to eye coordinates, then back through the rigid look-at frame: p = Rᵀ (eye − t).
                const double eye[3] = {(v.x / 32.0 - 1.0) * reach, (v.y / 32.0 - 1.0) * reach,
                                       -(2.0 * v.z - 1.0) * reach};
                const double d[3] = {eye[0] - m[12], eye[1] - m[13], eye[2] - m[14]};
                double lattice[3];
                for (int axis = 0; axis < 3; ++axis)
                    lattice[axis] = m[4 * axis] * d[0] + m[4 * axis + 1] * d[1] + m[4 * axis + 2] * d[2];
                boxes[p / perCopy].take(lattice);
            }
        return boxes;
    }

    // The box around the private surface in its own coordinates, as its last draw made it.
    Box surfaceBox() const {
        Box box;
        for (int i = 0; i < scene->inner.positionCount; i += 3) {
            const double p[3] = {scene->inner.positions[i], scene->inner.positions[i + 1],
                                 scene->inner.positions[i + 2]};
            box.take(p);
        }
        return box;
    }

    std::unique_ptr<MetaballLatticeScene> scene;
};

// Where the private surface's own draw puts it with its tumbling at 0, by the lattice's loudness L (the
// surface hears half of it): translated by (0, 0, (0.05 × L/2)² − 5.5) and scaled by (2q + 1, 2q + 1,
// 0.5q + 1) with q = (0.033333335 × L/2)². Worked out by hand for each loudness below.
struct SurfacePlacement {
    double scale[3];
    double shift[3];
};

// Each copy of the lattice: scaled by s × f (s = 2 in the inner block, 1 outside), then placed at
// spacing × (c, b, a) + offset, all in the scaled frame.
struct LatticeCase {
    float level;
    double f, spacing, offset[3];
    SurfacePlacement surface;
};
// L = 0: f = 1, spacing 4g = 4 × 1.2, h = 0.
// L = 30: f = 0.05 × 30 + 1 = 2.5, g = 30/60 + 1.2 = 1.7, h = 0.5² = 0.25, so the offset is (1 − 0.5, 1 −
// 0.5, 5.5 − 0.5); the surface hears 15: translated by 0.75² − 5.5 = −4.9375, q = 0.25, scaled by
// (1.5, 1.5, 1.125). L = 60: f = 0.05 × 60 + 1 = 4, g = 60/60 + 1.2 = 2.2, h = 1, so the offset is (1 − 2, 1
// − 2, 5.5 − 2); the surface hears 30: translated by 1.5² − 5.5 = −3.25, q = 1, scaled by (3, 3, 1.5).
const LatticeCase latticeCases[] = {
    {0.0f, 1.0, 4.8, {1.0, 1.0, 5.5}, {{1.0, 1.0, 1.0}, {0.0, 0.0, -5.5}}},
    {30.0f, 2.5, 6.8, {0.5, 0.5, 5.0}, {{1.5, 1.5, 1.125}, {0.0, 0.0, -4.9375}}},
    {60.0f, 4.0, 8.8, {-1.0, -1.0, 3.5}, {{3.0, 3.0, 1.5}, {0.0, 0.0, -3.25}}},
};

TEST_F(MetaballLatticeGL, InnerTwentySevenCopiesAreTwiceTheSizeOfTheOuterNinetyEight) {
    for (const LatticeCase &c : latticeCases) {
        const std::vector<Box> boxes = copiesInLatticeFrame(c.level);
        const Box surface = surfaceBox();
        int inner = 0, outer = 0;
        for (int n = 0; n < copies; ++n) {
            const double s = slotOf(n).inner() ? 2.0 : 1.0;
            (s == 2.0 ? inner : outer)++;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(boxes[n].size(axis), s * c.f * c.surface.scale[axis] * surface.size(axis), 2e-3)
                    << "level " << c.level << " copy " << n << " axis " << axis;
        }
        EXPECT_EQ(inner, 27);
        EXPECT_EQ(outer, 98);
        // The centre copy against a corner copy, directly.
        EXPECT_NEAR(boxes[62].size(0) / boxes[0].size(0), 2.0, 1e-4) << "level " << c.level;
    }
}

TEST_F(MetaballLatticeGL, EveryCopySitsAtItsLatticeOffset) {
    for (const LatticeCase &c : latticeCases) {
        const std::vector<Box> boxes = copiesInLatticeFrame(c.level);
        const Box surface = surfaceBox();
        for (int n = 0; n < copies; ++n) {
            const Slot slot = slotOf(n);
            const double s = slot.inner() ? 2.0 : 1.0;
            const int along[3] = {slot.c, slot.b, slot.a};
            for (int axis = 0; axis < 3; ++axis) {
                const double low = c.surface.scale[axis] * surface.low[axis] + c.surface.shift[axis];
                const double expected = s * c.f * (c.spacing * along[axis] + c.offset[axis] + low);
                EXPECT_NEAR(boxes[n].low[axis], expected, 2e-3)
                    << "level " << c.level << " copy " << n << " (a " << slot.a << ", b " << slot.b << ", c "
                    << slot.c << ") axis " << axis;
            }
        }
    }
}

TEST_F(MetaballLatticeGL, StartLightsWithLightZeroAloneAndNormalises) {
    glDisable(GL_NORMALIZE);
    glEnable(GL_LIGHT1);
    glEnable(GL_FOG);
    scene->start(library());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE)) << "ring order has it on here; the lattice scales its normals";
}

// The direction the eye looks in, in the horizontal plane the camera turns in.
double heading(const Camera &camera) {
    return std::atan2(double(camera.view.x) - camera.position.x, double(camera.view.z) - camera.position.z);
}

TEST_F(MetaballLatticeGL, AnHourOfFramesLaterTheLatticeIsAsSharp) {
    // An hour at 60 frames a second: in silence the camera walks a straight line, 200 × 39.5 units a frame,
    // some 1.7 × 10⁹ units in the hour; loud, it also circles the target, (L × 0.0033333334)² radians a
    // frame, so the hour's last frame looks from another side. It is compared with the frame of a camera
    // as the scene starts with it, turned about the target to look from the same side (in silence: the
    // very start). The camera is all that differs between the two frames: the private surface is updated
    // once and drawn for both. At full loudness the copies all lie beyond the far plane, so loud is 100.
    constexpr int hour = 60 * 60 * 60;
    for (float level : {100.0f, 0.0f}) {
        build();
        update(level);
        const Camera start = scene->camera;
        for (int frame = 1; frame < hour; ++frame)
            scene->stepCamera();
        const Camera hourOld = scene->camera; // as the hour's last draw finds it
        drawOnly();
        const int last = litPixels();

        scene->camera = start;
        scene->camera.orbit(start.view, float(heading(hourOld) - heading(start)), 0.0f, 1.0f, 0.0f);
        drawOnly();
        const int fresh = litPixels();

        EXPECT_GT(fresh, viewWidth * viewHeight / 20) << "level " << level;
        EXPECT_NEAR(last, fresh, fresh / 10) << "level " << level;
        for (const Vec3 &point : {hourOld.position, hourOld.view, hourOld.up})
            for (float coordinate : {point.x, point.y, point.z}) {
                EXPECT_TRUE(std::isfinite(coordinate)) << "level " << level;
                EXPECT_LT(std::fabs(coordinate), 1000.0f) << "level " << level;
            }
        const double dx = hourOld.view.x - hourOld.position.x, dz = hourOld.view.z - hourOld.position.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 39.5, 0.5) << "level " << level << ": the eye's distance";
    }
}

} // namespace
