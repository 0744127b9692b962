// feedback.h — what GL would draw, read back as polygons through feedback mode: the GL tests' way of checking
// geometry without reading pixels.
#pragma once

#include "render/gl.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

// A vertex as feedback reports it: window x, y and depth (0 to 1), then what the feedback type adds, the
// colour and the texture's s and t; what the type leaves out stays 0.
struct FeedbackVertex {
    float x, y, z;
    float r = 0, g = 0, b = 0, a = 0;
    float s = 0, t = 0;
};
using FeedbackPolygon = std::vector<FeedbackVertex>;

// Runs `draw` in feedback mode of `type` (GL_3D, GL_3D_COLOR or GL_3D_COLOR_TEXTURE) and returns the polygons
// it produced. An overflowing buffer or a token other than a polygon fails the calling test.
std::vector<FeedbackPolygon> feedbackPolygons(GLenum type, const std::function<void()> &draw,
                                              size_t bufferFloats = size_t(1) << 18);

// Runs `draw` in feedback mode through an orthographic box around the eye, `across` units to either side and
// `deep` units each way along the view, on a square viewport `pixels` wide, and turns the polygons' window
// coordinates back into eye coordinates. `draw` starts from an identity model-view matrix; the projection
// stays the box.
std::vector<FeedbackPolygon> feedbackInEyeCoordinates(GLenum type, double across, double deep, int pixels,
                                                      const std::function<void()> &draw,
                                                      size_t bufferFloats = size_t(1) << 18);

// The area polygons cover in x and y, whichever way each one winds. Any vertex type with x and y will do.
template <typename Polygon> double coveredArea(const std::vector<Polygon> &polygons) {
    double total = 0;
    for (const Polygon &p : polygons) {
        double signedArea = 0;
        for (size_t v = 0; v < p.size(); ++v) {
            const auto &a = p[v], &b = p[(v + 1) % p.size()];
            signedArea += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
        }
        total += std::abs(signedArea);
    }
    return total;
}
