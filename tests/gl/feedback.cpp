// feedback.cpp — each polygon in the buffer is its token, its vertex count, then the vertices.
#include "feedback.h"

#include <gtest/gtest.h>

namespace {

struct Layout {
    int floatsPerVertex;
    bool colour, texture;
};

// The float count must match what GL writes per vertex in RGBA mode, or the walk through the
// buffer loses step; types not named here are read as bare x, y, z.
Layout layoutOf(GLenum type) {
    switch (type) {
    case GL_3D_COLOR:
        return {3 + 4, true, false};
    case GL_3D_COLOR_TEXTURE:
        return {3 + 4 + 4, true, true}; // texture s t r q
    default:
        return {3, false, false};
    }
}

} // namespace

std::vector<FeedbackPolygon> feedbackPolygons(GLenum type, const std::function<void()> &draw,
                                              size_t bufferFloats) {
    std::vector<GLfloat> buffer(bufferFloats);
    // GL needs the buffer before it enters feedback mode; entering without one is an error.
    glFeedbackBuffer(GLsizei(buffer.size()), type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number on
    // overflow, in which case the loop below never runs and the result is empty.
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";

    const Layout layout = layoutOf(type);
    std::vector<FeedbackPolygon> polygons;
    // A GL_3D_COLOR triangle takes 2 + 3 × 7 = 23 floats, so the next token lies 23 further on.
    for (GLint i = 0; i < used;) {
        const GLfloat token = buffer[size_t(i++)];
        if (token != GL_POLYGON_TOKEN) {
            // An unknown token's length isn't known here, so the walk stops and keeps the polygons
            // read so far.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        FeedbackPolygon &polygon = polygons.emplace_back();
        for (int count = int(buffer[size_t(i++)]); count > 0; --count, i += layout.floatsPerVertex) {
            const GLfloat *f = &buffer[size_t(i)];
            FeedbackVertex &vertex = polygon.emplace_back(FeedbackVertex{f[0], f[1], f[2]});
            if (layout.colour)
                vertex.r = f[3], vertex.g = f[4], vertex.b = f[5], vertex.a = f[6];
            if (layout.texture)
                vertex.s = f[7], vertex.t = f[8];
        }
    }
    return polygons;
}

std::vector<FeedbackPolygon> feedbackInEyeCoordinates(GLenum type, double across, double deep, int pixels,
                                                      const std::function<void()> &draw,
                                                      size_t bufferFloats) {
    glViewport(0, 0, pixels, pixels);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-across, across, -across, across, -deep, deep);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The conversion below holds only if `draw` leaves this viewport and projection alone.
    std::vector<FeedbackPolygon> drawn = feedbackPolygons(type, draw, bufferFloats);
    // Window x runs from 0 to pixels over −across to across; window depth from 0 to 1 over eye z deep to
    // −deep.
    for (FeedbackPolygon &polygon : drawn)
        for (FeedbackVertex &v : polygon) {
            // With 64 pixels and across 10, window x 48 gives 48 / 64 × 20 − 10 = 5.
            v.x = float(v.x / pixels * 2 * across - across);
            v.y = float(v.y / pixels * 2 * across - across);
            v.z = float(-(2 * v.z - 1) * deep);
        }
    return drawn;
}
