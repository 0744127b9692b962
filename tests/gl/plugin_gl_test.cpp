// The plug-in driven through its records on the offscreen display: the GL state Init leaves for the scenes,
// the frame Render presents, and the controls that need a running plug-in.
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/display_egl.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "plugin/pixel_reader.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class PluginGL : public ::testing::Test {
  protected:
    void SetUp() override {
        questions.clear();
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            questions.push_back(request.caption);
            return platform::answerNo;
        });
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        vis = winampVisGetHeader()->getModule(0);
        display.width = 1024;
        display.height = 768;
        std::memset(display.keyState, 0, sizeof display.keyState);
        controls = Controls{};
        ASSERT_EQ(vis->Init(vis), 0);
    }
    void TearDown() override {
        vis->Quit(vis);
        platform::setMessageAnswerer(nullptr);
        platform::clearVirtualClock();
    }

    int render(SyntheticSignal signal = SyntheticSignal::loud) {
        fillSyntheticSignal(*vis, signal, 0.0);
        platform::advanceVirtualClock(16667);
        return vis->Render(vis);
    }

    static int integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    winampVisModule *vis = nullptr;
    std::vector<std::string> questions;
};

TEST_F(PluginGL, InitAsksOnceAndLeavesTheStateScenesStartFrom) {
    EXPECT_EQ(questions, std::vector<std::string>{"Start FullScreen?"});
    EXPECT_NE(director, nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), std::vector<GLfloat>(4, 0.0f));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 1024, 768}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The projection of a 45 degree field of view at near 0.1f and far 100 for this aspect.
void expectPerspective(double aspect) {
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    const double f = 1.0 / std::tan(45.0 * 3.14159265358979323846 / 360.0);
    const double zNear = double(0.1f), zFar = 100.0;
    EXPECT_NEAR(m[0], f / aspect, 1e-5);
    EXPECT_NEAR(m[5], f, 1e-5);
    EXPECT_NEAR(m[10], (zFar + zNear) / (zNear - zFar), 1e-5);
    EXPECT_NEAR(m[14], 2 * zFar * zNear / (zNear - zFar), 1e-5);
}

TEST_F(PluginGL, ResizeFollowsTheClientAreaAndSurvivesAZeroHeight) {
    expectPerspective(1024.0 / 768.0);
    struct Case {
        int width, height, viewportHeight;
        double aspect;
    } cases[] = {{800, 600, 600, 800.0 / 600.0}, {640, 0, 1, 640.0}, {1, 1, 1, 1.0}};
    for (const Case &c : cases) {
        resizeView(c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);
        expectPerspective(c.aspect);
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A Render that forgets to present its frame shows nothing on a real display: each one must present once.
TEST_F(PluginGL, EveryFramePresentsTheDisplayAndKeepsTheStack) {
    const int depth = integer(GL_MODELVIEW_STACK_DEPTH);
    const long presentedBefore = presentedFrames();
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(render(), 0);
    EXPECT_EQ(presentedFrames() - presentedBefore, 30);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(director->timer().frames(), 30);
    int width = 0, height = 0;
    std::vector<uint8_t> pixels = readFrame(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(pixels.size(), size_t(1024 * 768 * 3));
}

TEST_F(PluginGL, LevelFollowsTheMusicUnlessFrozen) {
    render(SyntheticSignal::loud);
    EXPECT_EQ(controls.level, 5.0f);
    display.keyState[vkS] = 1;
    for (int i = 0; i < 10; ++i)
        render(SyntheticSignal::loud);
    EXPECT_EQ(controls.level, 5.0f);
    display.keyState[vkS] = 0;
    render(SyntheticSignal::loud);
    EXPECT_EQ(controls.level, 10.0f);
}

// Escape ends every Render until the next Init. Its key-up goes to the window Quit destroys, so the key is
// still marked down when the host starts the visualisation again: Init itself must clear it, or the second
// run quits on its first frame.
TEST_F(PluginGL, EscapeEndsEveryRenderUntilTheNextInit) {
    EXPECT_EQ(render(), 0);
    display.keyState[vkEscape] = 1;
    EXPECT_EQ(render(), 1);
    EXPECT_EQ(render(), 1);

    vis->Quit(vis);
    EXPECT_EQ(director, nullptr);
    ASSERT_EQ(vis->Init(vis), 0);
    EXPECT_EQ(render(), 0);
}

// The quit request alone (the key already released) must not outlive Quit either.
TEST_F(PluginGL, AReleasedEscapeStillEndsRendersUntilTheNextInit) {
    display.keyState[vkEscape] = 1;
    EXPECT_EQ(render(), 1);
    display.keyState[vkEscape] = 0;
    EXPECT_EQ(render(), 1);
    vis->Quit(vis);
    ASSERT_EQ(vis->Init(vis), 0);
    EXPECT_EQ(render(), 0);
}

TEST_F(PluginGL, SizeComesFromTheSettings) {
    vis->Quit(vis);
    platform::setProfileOverride(vis->description, "width", 1280);
    platform::setProfileOverride(vis->description, "height", 720);
    ASSERT_EQ(vis->Init(vis), 0);
    platform::clearProfileOverrides();
    render();
    int width = 0, height = 0;
    readFrame(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
}

// A host's own size wins over the settings file and is not held to the plug-in's widths: the surface has that
// size and the projection the frame's aspect, so that a portrait frame is not a landscape picture squeezed
// into it. The first column of the projection is 1 / tan(22.5 degrees) (2.4142136) times height / width.
TEST_F(PluginGL, AHostsOwnSizeIsTheFramesWithItsAspect) {
    struct Case {
        int width, height;
        double widthScale;
    } cases[] = {{1920, 1080, 1.3579951}, {1080, 1920, 4.2919352}, {1281, 1, 0.0018846}};
    platform::setProfileOverride(vis->description, "width", 800);
    platform::setProfileOverride(vis->description, "height", 600);
    for (const Case &c : cases) {
        vis->Quit(vis);
        requestDisplaySize(c.width, c.height);
        ASSERT_EQ(vis->Init(vis), 0) << c.width << "x" << c.height;
        clearDisplaySizeRequest();
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        EXPECT_NEAR(m[0], c.widthScale, 1e-6) << c.width << "x" << c.height;
        EXPECT_NEAR(m[5], 2.4142136, 1e-6);
        render();
        int width = 0, height = 0;
        readFrame(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    platform::clearProfileOverrides();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Mesa makes a pbuffer of any size and then draws nothing into one it cannot hold, or only its corner when
// the frame is wider than the largest viewport: such a size fails Init, and a host asking first is told why.
TEST_F(PluginGL, ASizeTheDriverCannotDrawFailsInitAndIsNamedBeforehand) {
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    EXPECT_TRUE(viewFitsDriver());
    const DisplayState kept = display;
    display.width = largest[0];
    display.height = largest[1];
    EXPECT_TRUE(viewFitsDriver());
    display.height = largest[1] + 1;
    EXPECT_FALSE(viewFitsDriver());
    display = kept;

    EXPECT_EQ(offscreenSizeProblem(1920, 1080), "");
    EXPECT_NE(offscreenSizeProblem(100000, 100000), "");
    EXPECT_NE(offscreenSizeProblem(1, largest[1] + 1), "");
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the plug-in's context is current again";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    vis->Quit(vis);
    questions.clear();
    requestDisplaySize(100000, 100000);
    EXPECT_EQ(vis->Init(vis), 1);
    clearDisplaySizeRequest();
    EXPECT_EQ(questions, (std::vector<std::string>{"Start FullScreen?", "ERROR"}));
    EXPECT_EQ(director, nullptr);
    ASSERT_EQ(vis->Init(vis), 0) << "the next Init starts afresh";
}

// The renderer reads each frame through a pixel buffer in the driver's own layout, bottom row first, and
// takes it out while the next is drawn. Turned into RGB rows it must be exactly the frame the plain read
// gave when it was drawn, in every scene, and the pack target must be left as the scenes found it.
TEST_F(PluginGL, FramesReadThroughPixelBuffersAreTheFramesReadDirectly) {
    vis->Quit(vis);
    platform::setProfileOverride(vis->description, "width", 640);
    platform::setProfileOverride(vis->description, "height", 480);
    ASSERT_EQ(vis->Init(vis), 0);
    platform::clearProfileOverrides();
    PixelReader reader;
    ASSERT_EQ(reader.width(), 640);
    ASSERT_EQ(reader.height(), 480);
    std::vector<uint8_t> drawn; // the frame in flight, as the plain read gave it
    for (int position = 1; position <= director->sceneCount(); ++position) {
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_EQ(render(SyntheticSignal::beat), 0);
            int width = 0, height = 0;
            std::vector<uint8_t> plain = readFrame(width, height);
            reader.begin();
            if (reader.inFlight() > 1) {
                const std::vector<uint8_t> taken = topDownRgb(reader.take(), reader.width(), reader.height());
                reader.release();
                EXPECT_TRUE(taken == drawn) << "scene " << position << ", frame " << frame;
            }
            drawn = std::move(plain);
            EXPECT_EQ(integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
        }
        director->nextScene();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(PluginWithoutInit, RenderAsksToStopInsteadOfCrashing) {
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    ASSERT_EQ(director, nullptr);
    EXPECT_EQ(vis->Render(vis), 1);
}

} // namespace
