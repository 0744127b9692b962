// Camera.cpp — the walk is made in single precision like the coordinates it moves; the swing builds its
// matrix from the double-precision sine and cosine and stores the turned eye back in single precision.
#include "render/Camera.h"

#include <cmath>

void Camera::place(float px, float py, float pz, float vx, float vy, float vz, float ux, float uy, float uz) {
    position = {px, py, pz};
    view = {vx, vy, vz};
    up = {ux, uy, uz};
}

void Camera::moveForward(float speed) {
    const Vec3 d{view.x - position.x, view.y - position.y, view.z - position.z};
    position.x += d.x * speed;
    position.z += d.z * speed;
    view.x += d.x * speed;
    view.z += d.z * speed;
}

void Camera::orbit(const Vec3 &centre, float angle, float x, float y, float z) {
    const double vx = position.x - centre.x, vy = position.y - centre.y, vz = position.z - centre.z;
    const double c = std::cos(double(angle)), s = std::sin(double(angle)), t = 1.0 - c;
    const double ax = x, ay = y, az = z;
    const double nx = (c + t * ax * ax) * vx + (t * ax * ay - az * s) * vy + (t * ax * az + ay * s) * vz;
    const double ny = (t * ax * ay + az * s) * vx + (c + t * ay * ay) * vy + (t * ay * az - ax * s) * vz;
    const double nz = (t * ax * az - ay * s) * vx + (t * ay * az + ax * s) * vy + (c + t * az * az) * vz;
    position = {float(centre.x + nx), float(centre.y + ny), float(centre.z + nz)};
}
