// discs.h — what the disc family's GL tests share: a draw run in feedback mode through an orthographic box
// around the eye, its triangles grouped back into discs, each with its centre, radius and depth in eye
// coordinates and the vertices as GL received them; the check of a start's texture pair; and the state every
// disc draw leaves.
#pragma once

#include "feedback.h"
#include "scene_gl_fixture.h"

#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/DiscTunnelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// One drawn disc in eye coordinates, with the colour (and, where feedback reports it, the texture
// coordinates) of its vertices.
struct DrawnDisc {
    double x, y, z;
    double radius;
    FeedbackVertex first; // its colour
    std::vector<FeedbackVertex> vertices;
};

// Runs `draw` in feedback mode of `type` through an orthographic box of ±extent around the eye, from the
// identity model-view matrix, so that window coordinates map straight back to eye coordinates, and groups
// the triangles into discs: the triangles of one disc follow each other at one depth, and the next disc
// drawn lies at another.
inline std::vector<DrawnDisc> drawnDiscs(GLenum type, double extent, const std::function<void()> &draw) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const std::vector<FeedbackPolygon> drawn = feedbackPolygons(type, draw, size_t(1) << 21);

    std::vector<DrawnDisc> result;
    for (const FeedbackPolygon &polygon : drawn) {
        for (const FeedbackVertex &window : polygon) {
            FeedbackVertex eye = window;
            eye.x = float((2.0 * (window.x - viewport[0]) / viewport[2] - 1.0) * extent);
            eye.y = float((2.0 * (window.y - viewport[1]) / viewport[3] - 1.0) * extent);
            eye.z = float(-(2.0 * window.z - 1.0) * extent);
            if (result.empty() || std::abs(result.back().z - eye.z) > 0.5)
                result.push_back({0, 0, eye.z, 0, eye, {}});
            result.back().vertices.push_back(eye);
        }
    }
    // A rim of 361 points a degree apart reaches its extremes at 0, 90, 180 and 270 degrees.
    for (DrawnDisc &disc : result) {
        const auto [left, right] = std::minmax_element(disc.vertices.begin(), disc.vertices.end(),
                                                       [](auto &a, auto &b) { return a.x < b.x; });
        const auto [bottom, top] = std::minmax_element(disc.vertices.begin(), disc.vertices.end(),
                                                       [](auto &a, auto &b) { return a.y < b.y; });
        disc.x = (double(left->x) + right->x) / 2;
        disc.y = (double(bottom->y) + top->y) / 2;
        disc.radius = (double(right->x) - left->x) / 2;
        EXPECT_NEAR((double(top->y) - bottom->y) / 2, disc.radius, 1e-3) << "round";
    }
    return result;
}

// A start from a seed whose next random number is `value`, and the row and library textures it picks.
struct DiscStartCase {
    uint32_t seed;
    int value, mode, overlay, base;
};

inline void expectStart(DiscFamilyScene &scene, TextureLibrary *library, const DiscStartCase &c) {
    seedRand15(c.seed);
    EXPECT_TRUE(scene.start(library));
    EXPECT_EQ(scene.mode, c.mode);
    EXPECT_EQ(scene.overlayTexture, library->texture(c.overlay));
    EXPECT_EQ(scene.baseTexture, library->texture(c.base));
}

// What every disc draw leaves: unit 1 active, blending on with (GL_SRC_ALPHA, GL_ONE), the depth test and
// lighting off.
inline void expectAddedBlendingWithoutDepthTest() {
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}
