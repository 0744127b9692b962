// Camera.h — an eye point, a point looked at and an up vector, ready for gluLookAt, with two moves: a walk
// towards the looked-at point in the horizontal plane and a swing of the eye about a centre. The camera
// does not call GL itself; its owner hands the nine values to gluLookAt. It keeps no bounds on how far it
// walks: an owner that walks without end keeps its own coordinates in range if it needs to.
#pragma once

#include "resources/Vec3.h"

struct Camera {
    Vec3 position{0.0f, 0.0f, 0.0f}; // eye point
    Vec3 view{0.0f, 1.0f, 0.5f};     // point looked at
    Vec3 up{0.0f, 0.0f, 1.0f};       // up vector

    void place(float px, float py, float pz, float vx, float vy, float vz, float ux, float uy, float uz);
    // Moves eye and target together by speed × (view − position), in x and z only.
    void moveForward(float speed);
    // Turns the eye's offset from centre by angle radians about the axis (x, y, z). The axis is used as
    // given, not normalised: an axis longer or shorter than 1 scales the offset as well as turning it.
    void orbit(const Vec3 &centre, float angle, float x, float y, float z);
};
