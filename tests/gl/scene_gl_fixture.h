// scene_gl_fixture.h — what a scene's own GL tests share: an offscreen context with the plug-in's pictures,
// painted textures and sphere meshes, a virtual clock and a fixed random state per test, and a reader of a
// texture unit's state. A scene test derives its fixture from SceneGLTest and builds its scene in the test.
#pragma once

#include "offscreen_context.h"

#include "render/Multitexture.h"
#include "render/gl.h"
#include "resources/ScriptTextureSet.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

#include <gtest/gtest.h>

#include <memory>

class SceneGLTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // The clock at an hour past the system's start, the random source at 0, no GL error pending.
    void SetUp() override;
    void TearDown() override; // and no GL error left behind

    static TextureLibrary *library() { return pictures.get(); }
    static ScriptTextureSet *scripts() { return painted.get(); }
    static SphereMeshSet *meshes() { return spheres.get(); }

  private:
    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> pictures;
    static inline std::unique_ptr<ScriptTextureSet> painted;
    static inline std::unique_ptr<SphereMeshSet> spheres;
};

// glGetIntegerv of one value.
GLint glInteger(GLenum name);

// One texture unit's state as a scene leaves it.
struct TextureUnitState {
    bool enabled;      // GL_TEXTURE_2D
    GLuint texture;    // bound to GL_TEXTURE_2D
    bool generateS;    // GL_TEXTURE_GEN_S enabled
    bool generateT;    // GL_TEXTURE_GEN_T enabled
    GLint generationS; // GL_TEXTURE_GEN_MODE of S
    GLint generationT; // GL_TEXTURE_GEN_MODE of T
    GLint environment; // GL_TEXTURE_ENV_MODE
    bool operator==(const TextureUnitState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TextureUnitState &unit);

// Reads unit GL_TEXTURE0_ARB or GL_TEXTURE1_ARB and selects the unit that was active before again.
TextureUnitState readTextureUnit(const Multitexture &multitexture, GLenum unit);
