// drawRibbon.cpp — all arithmetic in single precision, each point's side vector made once.
//
// Where the side is undefined — the segment has length zero or points straight at the eye, so the cross
// product of view and direction vanishes — the point borrows the side of the point before it; a run of
// such points at the start borrows the first defined side after it, and if no point has one the band has
// zero width. The band keeps its width through the gap and no NaN or infinity reaches GL.
#include "render/drawRibbon.h"

#include "render/gl.h"

#include <cmath>

namespace {

// halfWidth · (eye − p) × direction / its length; false where that is undefined.
bool sideVector(const Vec3 &p, const Vec3 &direction, const Vec3 &eye, float halfWidth, Vec3 &side) {
    const Vec3 a{eye.x - p.x, eye.y - p.y, eye.z - p.z};
    const Vec3 &b = direction;
    const Vec3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float lengthSquared = c.x * c.x + c.y * c.y + c.z * c.z;
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared))
        return false;
    const float reciprocal = 1.0f / std::sqrt(lengthSquared);
    side = {halfWidth * (c.x * reciprocal), halfWidth * (c.y * reciprocal), halfWidth * (c.z * reciprocal)};
    return true;
}

Vec3 difference(const Vec3 &to, const Vec3 &from) { return {to.x - from.x, to.y - from.y, to.z - from.z}; }

// The segment that ends at point k; the first point takes the first segment.
Vec3 incoming(const Vec3 *points, int k) {
    return k == 0 ? difference(points[1], points[0]) : difference(points[k], points[k - 1]);
}

void emit(float s, float t, const Vec3 &p, const Vec3 &side, float sign) {
    const float v[3] = {p.x + sign * side.x, p.y + sign * side.y, p.z + sign * side.z};
    glTexCoord2f(s, t);
    glVertex3fv(v);
}

} // namespace

void drawRibbon(const Vec3 *points, int count, float halfWidth, const Vec3 &eye) {
    glBegin(GL_QUADS);
    if (count >= 2) {
        // Point 0's side, or, if it has none, the first one defined after it; zero if there is none at all.
        Vec3 side{};
        for (int k = 0; k < count; ++k)
            if (sideVector(points[k], incoming(points, k), eye, halfWidth, side))
                break;

        const float last = float(count - 1);
        for (int i = 0; i + 1 < count; ++i) {
            Vec3 next = side;
            sideVector(points[i + 1], incoming(points, i + 1), eye, halfWidth, next);
            const float t = float(i) / last, tNext = float(i + 1) / last;
            emit(0, t, points[i], side, 1);
            emit(1, t, points[i], side, -1);
            emit(1, tNext, points[i + 1], next, -1);
            emit(0, tNext, points[i + 1], next, 1);
            side = next;
        }
    }
    glEnd();
}
