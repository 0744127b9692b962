// scene_gl_fixture.h — what a scene's own GL tests share: an offscreen context with the plug-in's pictures,
// painted textures and sphere meshes, a virtual clock and a fixed random state per test, and a reader of a
// texture unit's state. A scene test derives its fixture from OneSceneGLTest, which builds and starts its
// scene for each test, or from SceneGLTest where the test builds the scene itself.
#pragma once

#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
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

// The fixture of one scene's tests. SetUp builds the scene through makeScene with the model-view matrix at
// identity, as the director leaves it, and starts it on the plug-in's pictures. TearDown drops it and puts
// both matrices back at identity, so that no test inherits the projection a test before it drew through.
template <class S> class OneSceneGLTest : public SceneGLTest {
  protected:
    virtual std::unique_ptr<S> makeScene() = 0;

    void SetUp() override {
        SceneGLTest::SetUp();
        if (HasFatalFailure())
            return;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene = makeScene();
        scene->start(library());
    }
    void TearDown() override {
        scene.reset();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        SceneGLTest::TearDown();
    }

    // The director's update, a sixtieth of a second after the last.
    void update(float level, float gain = 1.0f) {
        platform::advanceVirtualClock(16667);
        scene->update(level, &vis, gain);
    }
    // The director's draw without its clear: depth test on, from an identity model-view matrix.
    void draw() {
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(&vis);
    }
    // One frame as the director runs it.
    void frame(float level, float gain = 1.0f) {
        update(level, gain);
        draw();
    }

    winampVisModule vis{}; // silent: every waveform and spectrum byte 0
    std::unique_ptr<S> scene;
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
