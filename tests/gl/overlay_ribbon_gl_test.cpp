// The overlay painter and the ribbon strip on a real GL context: the state the painter leaves behind, the
// geometry of the mirror and grid overlays, and the ribbon's sides, texture coordinates and quad order.
// Geometry is captured in feedback mode; Mesa may hand quads back as triangles, so the checks look at
// corners and areas rather than at how polygons are split.
#include "feedback.h"
#include "offscreen_context.h"

#include "render/OverlayPainter.h"
#include "render/drawRibbon.h"
#include "render/gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int viewportSize = 64; // the offscreen context's

// A vertex as feedback returns it, mapped back through an identity projection and the 64 × 64 viewport:
// x, y, z in −1 … 1, and the texture coordinates of unit 0.
struct Corner {
    float x, y, z, s, t;
};
using Polygon = std::vector<Corner>;

class OverlayRibbonGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { context = std::make_unique<OffscreenContext>(); }
    static void TearDownTestSuite() { context.reset(); }

    void SetUp() override {
        ASSERT_TRUE(context->ready());
        glViewport(0, 0, viewportSize, viewportSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDepthMask(GL_TRUE);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    // Window coordinates scaled to -1..1 across the view, and depth to -1..1.
    static std::vector<Polygon> feedback(const std::function<void()> &draw) {
        const float half = viewportSize / 2.0f;
        std::vector<Polygon> polygons;
        for (const FeedbackPolygon &drawn : feedbackPolygons(GL_3D_COLOR_TEXTURE, draw)) {
            Polygon &polygon = polygons.emplace_back();
            for (const FeedbackVertex &f : drawn)
                polygon.push_back({f.x / half - 1, f.y / half - 1, 2 * f.z - 1, f.s, f.t});
        }
        return polygons;
    }

    static int integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    static inline std::unique_ptr<OffscreenContext> context;
};

// ---- overlay painter ----

const struct Operation {
    const char *name;
    void (*call)(const OverlayPainter &);
} operations[] = {
    {"spinning cube", [](const OverlayPainter &p) { p.spinningCubeOverlay(1.5f); }},
    {"mirror quadrants", [](const OverlayPainter &p) { p.mirrorQuadrantsOverlay(30.0f); }},
    {"warped grid", [](const OverlayPainter &p) { p.warpedGridOverlay(2.0f); }},
};

TEST_F(OverlayRibbonGL, OverlaysRestoreMatricesAndLeaveDepthWritesOnInModelview) {
    const OverlayPainter painter;
    for (const Operation &op : operations) {
        // The scene's own matrices, a level deep on both stacks, and depth writes off.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glFrustum(-1, 1, -1, 1, 1, 10);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(1, 2, -3);
        glDepthMask(GL_FALSE);
        GLfloat projection[16], modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        const int projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);
        const int modelviewDepth = integer(GL_MODELVIEW_STACK_DEPTH);
        glMatrixMode(GL_PROJECTION); // the painter selects what it needs

        op.call(painter);

        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW) << op.name;
        EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), projectionDepth) << op.name;
        EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth) << op.name;
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE) << op.name;
        GLfloat projectionAfter[16], modelviewAfter[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(projectionAfter[k], projection[k]) << op.name << " " << k;
            EXPECT_EQ(modelviewAfter[k], modelview[k]) << op.name << " " << k;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << op.name;

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
}

TEST_F(OverlayRibbonGL, OverlaysIgnoreTheScenesMatrices) {
    const OverlayPainter painter;
    const auto plain = feedback([&] { painter.mirrorQuadrantsOverlay(0.0f); });
    ASSERT_NEAR(coveredArea(plain), 4.0, 1e-3) << "the overlay covers the view";
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(5, 5, -50);
    glRotatef(70, 1, 1, 0);
    const auto underScene = feedback([&] { painter.mirrorQuadrantsOverlay(0.0f); });
    ASSERT_EQ(underScene.size(), plain.size());
    for (size_t p = 0; p < plain.size(); ++p) {
        ASSERT_EQ(underScene[p].size(), plain[p].size());
        for (size_t v = 0; v < plain[p].size(); ++v) {
            EXPECT_EQ(underScene[p][v].x, plain[p][v].x);
            EXPECT_EQ(underScene[p][v].y, plain[p][v].y);
        }
    }
}

TEST_F(OverlayRibbonGL, MirrorOverlayFillsTheViewWithTheTextureMirroredAboutTheCentre) {
    const OverlayPainter painter;
    struct Case {
        float angle;
        float firstQuadX, firstQuadY; // the quadrant the first quad lands in
    } cases[] = {{0.0f, 1, 1}, {90.0f, -1, 1}, {180.0f, -1, -1}};
    for (const Case &c : cases) {
        const auto polygons = feedback([&] { painter.mirrorQuadrantsOverlay(c.angle); });
        ASSERT_FALSE(polygons.empty()) << c.angle;
        EXPECT_NEAR(coveredArea(polygons), 4.0, 1e-3) << c.angle; // the whole view, no overlap
        // The texture's origin sits at the centre; s and t grow towards the edges in every quadrant.
        for (const Polygon &p : polygons)
            for (const Corner &v : p) {
                EXPECT_NEAR(std::abs(v.x) + std::abs(v.y), v.s + v.t, 1e-4) << c.angle;
                EXPECT_NEAR(std::max(std::abs(v.x), std::abs(v.y)), std::max(v.s, v.t), 1e-4) << c.angle;
            }
        for (const Corner &v : polygons.front()) {
            EXPECT_GE(v.x * c.firstQuadX, -1e-4f) << c.angle;
            EXPECT_GE(v.y * c.firstQuadY, -1e-4f) << c.angle;
        }
    }
}

TEST_F(OverlayRibbonGL, GridOverlayIsRippledAtTimeZero) {
    const OverlayPainter painter;
    const auto polygons = feedback([&] { painter.warpedGridOverlay(0.0f); });
    // 40 strips of 41 columns: 80 triangles each, fewer where the scaled grid leaves the view.
    ASSERT_GT(polygons.size(), 1000u);
    int onGrid = 0, offGrid = 0, centreSeen = 0, probeSeen = 0;
    for (const Polygon &p : polygons)
        for (const Corner &v : p) {
            if (std::abs(v.x) > 0.999f || std::abs(v.y) > 0.999f)
                continue; // made by clipping at the view's edge
            // Where the vertex would sit unrippled: its texture coordinate, scaled by 1.2.
            const float flatX = 1.2f * (2 * v.s - 1), flatY = 1.2f * (2 * v.t - 1);
            if (std::abs(v.x - flatX) < 1e-4f && std::abs(v.y - flatY) < 1e-4f)
                ++onGrid;
            else
                ++offGrid;
            // The grid point (0, 0) stays; (0.5, 0) is lifted by 0.2 (√2 − 0.5) sin 0.5, times the scale.
            if (std::abs(v.s - 0.5f) < 1e-4f && std::abs(v.t - 0.5f) < 1e-4f) {
                ++centreSeen;
                EXPECT_NEAR(v.x, 0.0f, 1e-4f);
                EXPECT_NEAR(v.y, 0.0f, 1e-4f);
            }
            if (std::abs(v.s - 0.75f) < 1e-4f && std::abs(v.t - 0.5f) < 1e-4f) {
                ++probeSeen;
                EXPECT_NEAR(v.x, 0.6f, 1e-4f);
                EXPECT_NEAR(v.y, 1.2 * 0.2 * (std::sqrt(2.0) - 0.5) * std::sin(0.5), 1e-4f);
            }
        }
    EXPECT_GT(centreSeen, 0);
    EXPECT_GT(probeSeen, 0);
    EXPECT_GT(offGrid, 10 * onGrid);
}

TEST_F(OverlayRibbonGL, CubeOverlayLooksAtTheFarFaceAtTimeZero) {
    const OverlayPainter painter;
    const auto polygons = feedback([&] { painter.spinningCubeOverlay(0.0f); });
    // Seen from inside, the cube fills the view.
    EXPECT_NEAR(coveredArea(polygons), 4.0, 1e-3);
    // Through a 140° lens (aspect 1.33) the face at z = −1 is a centred, upright rectangle, and the only
    // face that is not clipped: the others reach behind the eye.
    const float halfHeight = float(std::tan(20 * std::numbers::pi / 180)), halfWidth = halfHeight / 1.33f;
    std::vector<Polygon> farFace;
    for (const Polygon &p : polygons)
        if (std::all_of(p.begin(), p.end(),
                        [](const Corner &v) { return std::abs(v.x) < 0.999f && std::abs(v.y) < 0.999f; }))
            farFace.push_back(p);
    EXPECT_NEAR(coveredArea(farFace), 4 * halfWidth * halfHeight, 1e-4);
    for (const Polygon &p : farFace)
        for (const Corner &v : p) {
            EXPECT_NEAR(std::abs(v.x), halfWidth, 1e-4f);
            EXPECT_NEAR(std::abs(v.y), halfHeight, 1e-4f);
            EXPECT_EQ(v.s, v.x > 0 ? 1.0f : 0.0f); // texture upright, its origin at the bottom left
            EXPECT_EQ(v.t, v.y > 0 ? 1.0f : 0.0f);
        }
}

// ---- ribbon strip ----

bool finite(const Corner &v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.s) &&
           std::isfinite(v.t);
}

// The vertices at a given point of the line, with their texture coordinates.
std::vector<Corner> cornersNear(const std::vector<Polygon> &polygons, float x, float y, float z,
                                float radius) {
    std::vector<Corner> found;
    for (const Polygon &p : polygons)
        for (const Corner &v : p)
            if (std::hypot(v.x - x, v.y - y, v.z - z) <= radius + 1e-4f)
                found.push_back(v);
    return found;
}

TEST_F(OverlayRibbonGL, RibbonSeenFromTheSideHasConstantWidthAcrossTheView) {
    const float halfWidth = 0.1f;
    struct Case {
        const char *what;
        Vec3 first, last, eye;
        Vec3 side;         // direction of the + edge (s = 0), unit length
        double screenArea; // of the band as the x-y view shows it
    } cases[] = {
        {"along x, eye on +z", {-0.6f, 0, 0}, {0.6f, 0, 0}, {0, 0, 5}, {0, 1, 0}, 1.2 * 0.2},
        {"along y, eye on +z", {0, -0.6f, 0}, {0, 0.6f, 0}, {0, 0, 5}, {-1, 0, 0}, 1.2 * 0.2},
        {"along x, eye on +y: edge-on in x-y", {-0.6f, 0, 0}, {0.6f, 0, 0}, {0, 5, 0}, {0, 0, -1}, 0.0},
        {"along z, eye on +x", {0, 0, -0.6f}, {0, 0, 0.6f}, {5, 0, 0}, {0, -1, 0}, 0.0},
    };
    for (const Case &c : cases) {
        Vec3 points[7];
        for (int k = 0; k < 7; ++k) {
            const float f = k / 6.0f;
            points[k] = {c.first.x + f * (c.last.x - c.first.x), c.first.y + f * (c.last.y - c.first.y),
                         c.first.z + f * (c.last.z - c.first.z)};
        }
        const auto polygons = feedback([&] { drawRibbon(points, 7, halfWidth, c.eye); });
        // Six quads, each 1.2 / 6 long and 2 × halfWidth wide.
        EXPECT_NEAR(coveredArea(polygons), c.screenArea, 1e-4) << c.what;
        for (int k = 0; k < 7; ++k) {
            const Vec3 &p = points[k];
            const auto near = cornersNear(polygons, p.x, p.y, p.z, halfWidth);
            ASSERT_FALSE(near.empty()) << c.what << " point " << k;
            for (const Corner &v : near) {
                const float sign = v.s == 0.0f ? 1.0f : -1.0f;
                EXPECT_NEAR(v.x, p.x + sign * halfWidth * c.side.x, 1e-4f) << c.what << " point " << k;
                EXPECT_NEAR(v.y, p.y + sign * halfWidth * c.side.y, 1e-4f) << c.what << " point " << k;
                EXPECT_NEAR(v.z, p.z + sign * halfWidth * c.side.z, 1e-4f) << c.what << " point " << k;
                EXPECT_NEAR(v.t, k / 6.0f, 1e-6f) << c.what << " point " << k;
            }
        }
    }
}

TEST_F(OverlayRibbonGL, ReversedRibbonSwapsSidesAndRunsBackwards) {
    const Vec3 line[] = {{-0.6f, -0.3f, 0.2f}, {-0.2f, -0.1f, 0.1f}, {0.2f, 0.1f, 0}, {0.6f, 0.3f, -0.1f}};
    Vec3 reversed[4];
    for (int k = 0; k < 4; ++k)
        reversed[k] = line[3 - k];
    const Vec3 eye{0.5f, -0.4f, 4};
    const auto forward = feedback([&] { drawRibbon(line, 4, 0.15f, eye); });
    const auto backward = feedback([&] { drawRibbon(reversed, 4, 0.15f, eye); });
    ASSERT_FALSE(forward.empty());
    EXPECT_NEAR(coveredArea(backward), coveredArea(forward), 1e-5);
    // Every corner of the forward band is a corner of the reversed one, with s and t mirrored.
    for (const Polygon &p : forward)
        for (const Corner &v : p) {
            int matches = 0;
            for (const Polygon &q : backward)
                for (const Corner &u : q)
                    if (std::hypot(u.x - v.x, u.y - v.y, u.z - v.z) < 1e-4f) {
                        EXPECT_EQ(u.s, 1 - v.s);
                        EXPECT_NEAR(u.t, 1 - v.t, 1e-6f);
                        ++matches;
                    }
            EXPECT_GT(matches, 0) << v.x << " " << v.y << " " << v.z;
        }
}

TEST_F(OverlayRibbonGL, OneSegmentIsOneQuadAndFewerPointsNone) {
    const Vec3 points[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    const Vec3 eye{0, 0, 3};
    for (int count : {-1, 0, 1})
        EXPECT_TRUE(feedback([&] { drawRibbon(points, count, 0.25f, eye); }).empty()) << count;
    EXPECT_TRUE(feedback([&] { drawRibbon(nullptr, 0, 0.25f, eye); }).empty());

    const auto polygons = feedback([&] { drawRibbon(points, 2, 0.25f, eye); });
    // One convex quad: its area is that of the rectangle only if its corners go round in order.
    EXPECT_NEAR(coveredArea(polygons), 1.0 * 0.5, 1e-5);
    // Its corners, s across from the + edge, t along from the first point; both ends share one side.
    const struct {
        float x, y, s, t;
    } expected[] = {{-0.5f, 0.25f, 0, 0}, {-0.5f, -0.25f, 1, 0}, {0.5f, -0.25f, 1, 1}, {0.5f, 0.25f, 0, 1}};
    int corners = 0;
    for (const Polygon &p : polygons)
        for (const Corner &v : p) {
            ++corners;
            int matches = 0;
            for (const auto &e : expected)
                if (std::abs(v.x - e.x) < 1e-5f && std::abs(v.y - e.y) < 1e-5f && v.s == e.s && v.t == e.t)
                    ++matches;
            EXPECT_EQ(matches, 1) << v.x << " " << v.y << " " << v.s << " " << v.t;
        }
    EXPECT_GE(corners, 4);
}

TEST_F(OverlayRibbonGL, UndefinedSidesBorrowANeighboursAndStayFinite) {
    const float halfWidth = 0.1f;
    const Vec3 eye{0, 0, 5};
    struct Case {
        const char *what;
        std::vector<Vec3> points;
        double area;
    } cases[] = {
        // A repeated point: a zero-length segment in the middle keeps the band's width.
        {"repeated inner point", {{-0.6f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.6f, 0, 0}}, 1.2 * 0.2},
        // The first segment points at the eye: its points borrow the side of the next point.
        {"leading segment towards the eye", {{0, 0, -0.5f}, {0, 0, 0}, {0.6f, 0, 0}}, 0.6 * 0.2},
        // Every point on one line through the eye: no side anywhere, a band of zero width.
        {"whole line towards the eye", {{0, 0, -0.5f}, {0, 0, 0}, {0, 0, 0.5f}}, 0.0},
        {"all points equal", {{0.1f, 0.1f, 0}, {0.1f, 0.1f, 0}, {0.1f, 0.1f, 0}}, 0.0},
    };
    for (const Case &c : cases) {
        const auto polygons =
            feedback([&] { drawRibbon(c.points.data(), int(c.points.size()), halfWidth, eye); });
        // Feedback mode silently drops a polygon with a NaN corner, so an area of 0 alone would pass a band
        // of NaN sides: every segment's quad must come back, as two triangles or one quad.
        size_t triangles = 0;
        for (const Polygon &p : polygons)
            triangles += p.size() - 2;
        EXPECT_EQ(triangles, 2 * (c.points.size() - 1)) << c.what;
        for (const Polygon &p : polygons)
            for (const Corner &v : p)
                EXPECT_TRUE(finite(v)) << c.what;
        EXPECT_NEAR(coveredArea(polygons), c.area, 1e-4) << c.what;
    }
}

} // namespace
