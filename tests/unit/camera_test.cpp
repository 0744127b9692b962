// The camera's two moves: the horizontal walk and the swing about a centre, including an axis that is not
// of unit length.
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

void expectNear(const Vec3 &actual, const Vec3 &expected, float tolerance, const char *what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Camera, DefaultLooksAlongYWithZUp) {
    const Camera camera;
    expectNear(camera.position, {0, 0, 0}, 0, "position");
    expectNear(camera.view, {0, 1.0f, 0.5f}, 0, "view");
    expectNear(camera.up, {0, 0, 1.0f}, 0, "up");
}

TEST(Camera, OrbitTurnsAndScalesTheOffsetFromTheCentre) {
    const float quarter = float(std::numbers::pi / 2), half = float(std::numbers::pi);
    struct Case {
        const char *what;
        Vec3 start, centre;
        float angle;
        Vec3 axis, end;
    } cases[] = {
        {"angle 0 leaves the eye", {3, -2, 7}, {1, 1, 1}, 0.0f, {0.3f, 5, -2}, {3, -2, 7}},
        {"quarter turn about y", {1, 0, 0}, {0, 0, 0}, quarter, {0, 1, 0}, {0, 0, -1}},
        {"quarter turn about y, off-centre", {6, 2, 3}, {5, 2, 3}, quarter, {0, 1, 0}, {5, 2, 2}},
        {"half turn about x", {0, 1, 0}, {0, 0, 0}, half, {1, 0, 0}, {0, -1, 0}},
        // An axis of length 3 turns the offset across it and triples it.
        {"axis of length 3", {1, 0, 0}, {0, 0, 0}, quarter, {0, 0, 3}, {0, 3, 0}},
        // Along an axis of length 2, a quarter turn stretches the offset by 1 + (1 − cos)(4 − 1) = 4.
        {"offset along a long axis", {0, 1, 0}, {0, 0, 0}, quarter, {0, 2, 0}, {0, 4, 0}},
    };
    for (const Case &c : cases) {
        Camera camera;
        camera.position = c.start;
        camera.orbit(c.centre, c.angle, c.axis.x, c.axis.y, c.axis.z);
        expectNear(camera.position, c.end, 1e-5f, c.what);
        expectNear(camera.view, Camera().view, 0, c.what);
        expectNear(camera.up, Camera().up, 0, c.what);
    }
}

TEST(Camera, MoveForwardWalksEyeAndTargetInTheHorizontalPlane) {
    Camera camera;
    camera.place(0, 0, 0, 2, 5, 4, 0, 1, 0);
    camera.moveForward(0.5f);
    expectNear(camera.position, {1, 0, 2}, 0, "position");
    expectNear(camera.view, {3, 5, 6}, 0, "view");
    expectNear(camera.up, {0, 1, 0}, 0, "up");
}

TEST(Camera, PlaceAssignsPositionViewUpInOrder) {
    Camera camera;
    camera.place(1, 2, 3, 4, 5, 6, 7, 8, 9);
    expectNear(camera.position, {1, 2, 3}, 0, "position");
    expectNear(camera.view, {4, 5, 6}, 0, "view");
    expectNear(camera.up, {7, 8, 9}, 0, "up");
}

} // namespace
