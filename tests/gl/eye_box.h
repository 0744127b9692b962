// eye_box.h — where a scene's polygons lie in eye coordinates: its draw run in feedback mode through an
// orthographic view, the window coordinates turned back into eye coordinates, and the smallest box around
// some of the polygons. For scenes whose geometry is easiest checked as boxes (cubes, mostly).
#pragma once

#include "feedback.h"

#include "render/gl.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// ±halfWidth across and up, eye z from −zNear to −zFar (glOrtho's near and far), on a square viewport.
struct OrthoView {
    double halfWidth, zNear, zFar;
    int pixels = 64;
};

// The polygons `draw` gives under the view, with the identity model-view matrix loaded first, in the order
// drawn and with x, y and z in eye coordinates.
inline std::vector<FeedbackPolygon> drawnInEyeCoordinates(const OrthoView &view,
                                                          const std::function<void()> &draw) {
    glViewport(0, 0, view.pixels, view.pixels);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-view.halfWidth, view.halfWidth, -view.halfWidth, view.halfWidth, view.zNear, view.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<FeedbackPolygon> drawn = feedbackPolygons(GL_3D, draw);
    const double h = view.halfWidth, n = view.zNear, f = view.zFar;
    for (FeedbackPolygon &polygon : drawn)
        for (FeedbackVertex &v : polygon) {
            v.x = float(v.x / view.pixels * 2 * h - h);
            v.y = float(v.y / view.pixels * 2 * h - h);
            v.z = float(-((2.0 * v.z - 1.0) * (f - n) + (f + n)) / 2);
        }
    return drawn;
}

struct EyeBox {
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};
};

// The box around `count` polygons from `first`.
inline EyeBox boxAround(const std::vector<FeedbackPolygon> &polygons, size_t first, size_t count) {
    EyeBox box;
    for (size_t p = first; p < first + count && p < polygons.size(); ++p)
        for (const FeedbackVertex &v : polygons[p]) {
            const float xyz[3] = {v.x, v.y, v.z};
            for (int axis = 0; axis < 3; ++axis) {
                box.low[axis] = std::min(box.low[axis], xyz[axis]);
                box.high[axis] = std::max(box.high[axis], xyz[axis]);
            }
        }
    return box;
}
