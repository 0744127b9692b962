// text_overlay_gl_test.cpp — the player's overlay over frames of the real plug-in, 640 × 480 offscreen. The
// GL state after a frame with the overlay drawn must be the state after the same frame without it, to the
// last bit (gl_state.h's broad snapshot): for the state every scene of the ring hands on, and for state set
// out of the overlay's way on purpose, one piece after another, each left on for the cases after it. In each
// case the overlay must still draw its text: a drawing that only survives friendly state would hide itself
// behind the first scene that leaves a depth test or a texture matrix behind.
#include "gl_state.h"
#include "text_overlay.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/Multitexture.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int width = 640, height = 480;

// Notes and a table of keys, with the two characters of the notes beyond ASCII.
const OverlayText someText = {
    {"12 Quad swarm", "gain \u00d7 1.81 (Space resets)", "band: bins 1\u201319"},
    {{"", "Keys"}, {"Right / Left", "next / previous scene"}, {"H", "hold the scene"}, {"Escape", "quit"}},
};

struct Rgb {
    std::vector<uint8_t> bytes;
    const uint8_t *at(int x, int y) const { return &bytes[(size_t(y) * width + size_t(x)) * 3]; }
};

// The whole surface, read with pixel storage of our own and the scene's put back.
Rgb readSurface() {
    Rgb rgb{std::vector<uint8_t>(size_t(width) * height * 3)};
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.bytes.data());
    glPopClientAttrib();
    return rgb;
}

// The frame made black, with the clearing state of our own and the scene's put back: the text then shows
// as the only light pixels.
void blackOut() {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

// Pixels inside the rectangle (x from left, y from the bottom) as light as text is: the mean of the
// channels 150 or more.
long lightPixels(const Rgb &rgb, int left, int bottom, int right, int top) {
    long count = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t *p = rgb.at(x, y);
            count += p[0] + p[1] + p[2] >= 3 * 150;
        }
    return count;
}

class TextOverlayGL : public testing::Test {
  protected:
    void SetUp() override {
        platform::setMessageAnswerer(
            [](const platform::MessageRequest &) { return int(platform::answerNo); });
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        requestDisplaySize(width, height);
        vis = winampVisGetHeader()->getModule(0);
        ASSERT_EQ(vis->Init(vis), 0);
    }
    void TearDown() override {
        vis->Quit(vis);
        clearDisplaySizeRequest();
        platform::clearVirtualClock();
        platform::setMessageAnswerer(nullptr);
    }

    void render(int frames) {
        for (int i = 0; i < frames; ++i) {
            fillSyntheticSignal(*vis, SyntheticSignal::loud, double(frameCount++) / 60.0);
            platform::advanceVirtualClock(16667);
            ASSERT_EQ(vis->Render(vis), 0);
        }
    }

    // The overlay drawn over the frame, made black, by an overlay made for it (so that its font is made in
    // this state too): the state must come back unchanged, and the text must show in the notes' corner (the
    // top left) and in the table (the middle).
    void expectOverlayLeavesTheStateAndDraws(const std::string &what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        blackOut();
        const Multitexture multitexture;
        const GLStateSnapshot before = snapshotGLState(multitexture);
        {
            TextOverlay overlay;
            overlay.draw(someText, width, height);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            const GLStateSnapshot after = snapshotGLState(multitexture);
            for (const std::string &difference : stateDifferences(before, after))
                ADD_FAILURE() << difference;
        }
        const Rgb shown = readSurface();
        EXPECT_GE(lightPixels(shown, 0, height * 2 / 3, width / 2, height), 100) << "the notes";
        EXPECT_GE(lightPixels(shown, width / 4, height / 3, width * 3 / 4, height * 2 / 3), 100)
            << "the table of keys";
    }

    winampVisModule *vis = nullptr;
    long frameCount = 0;
};

TEST_F(TextOverlayGL, LeavesTheStateEverySceneOfTheRingHandsOn) {
    for (int position = 1; position <= director->sceneCount(); ++position) {
        render(2);
        expectOverlayLeavesTheStateAndDraws(sceneRing()[size_t(position - 1)].name);
        director->nextScene();
    }
}

// Pieces of state a scene may leave that would hide the overlay or bend it, each added to those before.
TEST_F(TextOverlayGL, LeavesStateSetOutOfItsWayAndDrawsThroughIt) {
    render(2);
    const Multitexture multitexture;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    static const GLfloat arrayData[64] = {0.5f};
    const struct Case {
        const char *what;
        std::function<void()> set;
    } cases[] = {
        {"nothing out of the ordinary", [] {}},
        {"pixel storage of the scene's own, which the font's upload would read with",
         [] {
             glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
             glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
             glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
             glPixelStorei(GL_PACK_ALIGNMENT, 2);
         }},
        {"the second texture unit active, with a texture of its own enabled, bound and moved",
         [&] {
             multitexture.activeTexture(GL_TEXTURE1);
             glEnable(GL_TEXTURE_2D);
             glBindTexture(GL_TEXTURE_2D, texture);
             // Uploaded under the default unpacking: the cases before left rows of 7 pixels, 3 skipped.
             const GLubyte black[4] = {0, 0, 0, 255};
             glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
             glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
             glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
             glPopClientAttrib();
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
             glMatrixMode(GL_TEXTURE);
             glTranslatef(0.25f, 0.5f, 0.0f);
         }},
        {"the first unit's coordinates sphere-mapped and its texture matrix squashed to a point",
         [&] {
             multitexture.activeTexture(GL_TEXTURE0);
             glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
             glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
             glEnable(GL_TEXTURE_GEN_S);
             glEnable(GL_TEXTURE_GEN_T);
             glMatrixMode(GL_TEXTURE);
             glScalef(0.0f, 0.0f, 1.0f);
             multitexture.activeTexture(GL_TEXTURE1);
         }},
        {"the client-active unit the second, with its coordinate array on",
         [&] {
             multitexture.clientActiveTexture(GL_TEXTURE1);
             glEnableClientState(GL_TEXTURE_COORD_ARRAY);
             glTexCoordPointer(2, GL_FLOAT, 8, arrayData);
         }},
        {"vertex, normal and colour arrays on, pointing at the scene's data",
         [] {
             glEnableClientState(GL_VERTEX_ARRAY);
             glEnableClientState(GL_NORMAL_ARRAY);
             glEnableClientState(GL_COLOR_ARRAY);
             glVertexPointer(3, GL_FLOAT, 0, arrayData);
             glNormalPointer(GL_FLOAT, 12, arrayData + 1);
             glColorPointer(4, GL_FLOAT, 0, arrayData + 2);
         }},
        {"lighting, with colour tracking on, a light and a material of the scene's own",
         [] {
             glEnable(GL_LIGHTING);
             glEnable(GL_LIGHT0);
             const GLfloat position[4] = {1.0f, 2.0f, 3.0f, 0.0f}, shade[4] = {0.2f, 0.1f, 0.3f, 0.8f};
             glLightfv(GL_LIGHT0, GL_POSITION, position);
             glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, shade);
             glMaterialf(GL_FRONT, GL_SHININESS, 17.0f);
             glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
             glEnable(GL_COLOR_MATERIAL);
         }},
        {"the last colour, normal and texture coordinates a scene gave",
         [] {
             glColor4f(0.3f, 0.2f, 0.1f, 0.4f);
             glNormal3f(0.0f, 0.6f, 0.8f);
             glTexCoord4f(0.1f, 0.2f, 0.3f, 0.9f);
         }},
        {"a depth test that passes nothing",
         [] {
             glEnable(GL_DEPTH_TEST);
             glDepthFunc(GL_NEVER);
             glDepthMask(GL_FALSE);
         }},
        {"an alpha test that passes nothing",
         [] {
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_NEVER, 0.5f);
         }},
        {"colour writes masked", [] { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE); }},
        {"both faces culled and polygons drawn as lines",
         [] {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT_AND_BACK);
             glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
         }},
        {"blending that adds nothing", [] { glBlendFunc(GL_ZERO, GL_ONE); }},
        {"black fog as thick as it goes",
         [] {
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_EXP);
             glFogf(GL_FOG_DENSITY, 1000.0f);
         }},
        {"the first unit's environment replacing every texel with a constant black",
         [&] {
             multitexture.activeTexture(GL_TEXTURE0);
             glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
             glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
             glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_CONSTANT);
             multitexture.activeTexture(GL_TEXTURE1);
         }},
        {"a viewport and a scissor box of one corner pixel",
         [] {
             glViewport(0, 0, 1, 1);
             glScissor(0, 0, 1, 1);
             glEnable(GL_SCISSOR_TEST);
         }},
        {"the model-view and projection far off, and the texture matrix the one selected",
         [] {
             glMatrixMode(GL_PROJECTION);
             glOrtho(-5.0, 7.0, -3.0, 2.0, 0.5, 9.0);
             glMatrixMode(GL_MODELVIEW);
             glTranslatef(400.0f, -300.0f, 2.0f);
             glRotatef(33.0f, 0.3f, 0.4f, 0.5f);
             glMatrixMode(GL_TEXTURE);
         }},
        {"a user clip plane that cuts everything away",
         [] {
             const GLdouble everything[4] = {0.0, 0.0, 0.0, -1.0};
             glClipPlane(GL_CLIP_PLANE0, everything);
             glEnable(GL_CLIP_PLANE0);
         }},
    };
    for (const Case &c : cases) {
        c.set();
        expectOverlayLeavesTheStateAndDraws(c.what);
    }
    glDeleteTextures(1, &texture);
}

} // namespace
