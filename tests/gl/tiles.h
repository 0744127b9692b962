// tiles.h — the tile scenes' quads as feedback mode reports them, grouped back into tiles, and their colour.
#pragma once

#include "feedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// One drawn tile: feedback reports a quad as one polygon or, as Mesa does, as two triangles.
using Tile = std::vector<FeedbackPolygon>;

inline std::vector<Tile> tilesOf(const std::vector<FeedbackPolygon> &polygons) {
    std::vector<Tile> tiles;
    for (size_t p = 0; p < polygons.size(); ++p) {
        Tile &tile = tiles.emplace_back(1, polygons[p]);
        if (polygons[p].size() == 3 && p + 1 < polygons.size() && polygons[p + 1].size() == 3)
            tile.push_back(polygons[++p]);
        EXPECT_EQ(tile.size() == 1 ? tile[0].size() : 4u, 4u) << "a tile is one whole quad";
    }
    return tiles;
}

struct Colour {
    float r, g, b;
};

// Every corner of the tile has the colour.
inline bool hasColour(const Tile &tile, const Colour &c) {
    for (const FeedbackPolygon &polygon : tile)
        for (const FeedbackVertex &v : polygon)
            if (std::abs(v.r - c.r) > 1e-4f || std::abs(v.g - c.g) > 1e-4f || std::abs(v.b - c.b) > 1e-4f)
                return false;
    return true;
}

// What an earlier scene may leave: the normal array on, pointing at memory that has since been freed, and a
// current normal of its own.
inline void leaveStaleNormalArray() {
    std::vector<GLfloat> gone(12);
    glNormalPointer(GL_FLOAT, 0, gone.data());
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormal3f(0.6f, 0.8f, 0.0f);
}

// After a tile scene's draw: the normal array off and the current normal GL's initial one, and the arrays it
// drew from inside the scene object, where they stay valid for whatever draws next.
inline void expectArraysInside(const void *object, size_t size) {
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    const char *begin = static_cast<const char *>(object);
    for (GLenum pointer : {GL_VERTEX_ARRAY_POINTER, GL_COLOR_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_POINTER}) {
        GLvoid *at = nullptr;
        glGetPointerv(pointer, &at);
        EXPECT_GE(static_cast<const char *>(at), begin) << "pointer " << pointer;
        EXPECT_LT(static_cast<const char *>(at), begin + size) << "pointer " << pointer;
    }
}
