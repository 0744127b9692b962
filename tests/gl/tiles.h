// tiles.h — what the tile scenes' GL tests share: a fixture that makes, steps and draws one scene on an
// offscreen context with the plug-in's pictures, their quads as feedback mode reports them grouped back into
// tiles, the tiles' colour, and the arrays a tile scene leaves behind.
#pragma once

#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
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

// After a tile scene's draw: the normal array off and the current normal the one it drew with (GL's initial
// one unless said), and the arrays it drew from inside the scene object, where they stay valid for whatever
// draws next.
inline void expectArraysInside(const void *object, size_t size, const GLfloat (&drawnNormal)[3] = {0, 0, 1}) {
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[0], drawnNormal[0]);
    EXPECT_EQ(normal[1], drawnNormal[1]);
    EXPECT_EQ(normal[2], drawnNormal[2]);
    const char *begin = static_cast<const char *>(object);
    for (GLenum pointer : {GL_VERTEX_ARRAY_POINTER, GL_COLOR_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_POINTER}) {
        GLvoid *at = nullptr;
        glGetPointerv(pointer, &at);
        EXPECT_GE(static_cast<const char *>(at), begin) << "pointer " << pointer;
        EXPECT_LT(static_cast<const char *>(at), begin + size) << "pointer " << pointer;
    }
}

// One tile scene at a time on the offscreen context, under the virtual clock, from random seed 0.
template <class SceneType> class TileSceneGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        if (!context->ready())
            return;
        // The plug-in's own pictures, in the folder this program was built into.
        platform::setLibraryDirectory(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
        library = std::make_unique<TextureLibrary>(winampVisGetHeader()->getModule(0));
    }
    static void TearDownTestSuite() {
        library.reset();
        platform::setLibraryDirectory("");
        context.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_TRUE(library);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        seedRand15(0);
    }
    void TearDown() override {
        platform::clearVirtualClock();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    std::unique_ptr<SceneType> started() {
        auto scene = std::make_unique<SceneType>(40.0, 64.0f, 64.0f);
        scene->start(library.get());
        scene->reset();
        return scene;
    }

    // One update, 16 ms after the last.
    void step(SceneType &scene, float level, float gain = 1.0f) {
        platform::advanceVirtualClock(16000);
        scene.update(level, &vis, gain);
    }

    // One whole frame as the director runs it.
    void frame(SceneType &scene, float level, float gain = 1.0f) {
        step(scene, level, gain);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw(&vis);
    }

    // The draw in feedback mode on the director's identity matrix, through an orthographic box of ±halfWidth
    // across and ±halfDepth deep that holds the whole figure; tiles in drawing order.
    std::vector<Tile> drawnTiles(SceneType &scene, double halfWidth, double halfDepth) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-halfWidth, halfWidth, -halfWidth, halfWidth, -halfDepth, halfDepth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        return tilesOf(feedbackPolygons(
            GL_3D_COLOR, [&] { scene.draw(&vis); }, size_t(1) << 20));
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> library;
    winampVisModule vis{};
};
