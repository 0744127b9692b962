// display_egl.cpp — the display without a screen: an EGL pbuffer of the display size with a desktop OpenGL
// context (Mesa's llvmpipe needs neither GPU nor X server). Used by the tests and the offline renderer.
// The fullscreen question is still asked, so that hosts see the same start-up as on Windows, but offscreen
// there is no display mode to change: the answer is discarded, and the display is never fullscreen.
// A size beyond what the driver says its pbuffers hold, or beyond its largest viewport, fails Init as a
// surface the pixel format cannot make: Mesa makes such surfaces without complaint and then draws nothing, or
// only part of the picture, into them.
#include "plugin/display_egl.h"
#include "plugin/display.h"
#include "plugin/display_egl_config.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"

#include <algorithm>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace {

EGLDisplay eglDisplay = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

int fail(winampVisModule *vis, const char *text) {
    releaseDisplay(vis);
    platform::showMessage(nullptr, text, "ERROR", platform::messageOk | platform::messageIconExclamation);
    destroyWindow(vis);
    return 1;
}

// The display is the window system's part of both the window and the context; it goes when both have gone.
void terminateWhenUnused() {
    if (eglDisplay != EGL_NO_DISPLAY && surface == EGL_NO_SURFACE && context == EGL_NO_CONTEXT) {
        eglTerminate(eglDisplay);
        eglDisplay = EGL_NO_DISPLAY;
    }
}

void *lookupGlProc(const char *name) { return reinterpret_cast<void *>(eglGetProcAddress(name)); }

// The largest pbuffer a configuration holds; 0 for a limit the driver leaves unstated (Mesa states no
// count of pixels).
struct PbufferLimits {
    EGLint width = 0, height = 0, pixels = 0;
};

PbufferLimits pbufferLimits(EGLDisplay on, EGLConfig config) {
    PbufferLimits limits;
    eglGetConfigAttrib(on, config, EGL_MAX_PBUFFER_WIDTH, &limits.width);
    eglGetConfigAttrib(on, config, EGL_MAX_PBUFFER_HEIGHT, &limits.height);
    eglGetConfigAttrib(on, config, EGL_MAX_PBUFFER_PIXELS, &limits.pixels);
    return limits;
}

bool withinLimits(const PbufferLimits &limits, int width, int height) {
    return (limits.width <= 0 || width <= limits.width) && (limits.height <= 0 || height <= limits.height) &&
           (limits.pixels <= 0 || int64_t(width) * height <= limits.pixels);
}

std::string sizeText(long width, long height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

} // namespace

int createDisplay(winampVisModule *vis) {
    askFullscreen();
    display.fullscreen = false; // offscreen: no display mode to change or restore

    eglDisplay = openOffscreenDisplay();
    if (eglDisplay == EGL_NO_DISPLAY)
        return fail(vis, "NO dc available.");

    EGLConfig config;
    if (!chooseOffscreenConfig(eglDisplay, config))
        return fail(vis, "Can't find pixelformat.");

    if (!withinLimits(pbufferLimits(eglDisplay, config), display.width, display.height))
        return fail(vis, "Can't use pixelformat.");
    const EGLint size[] = {EGL_WIDTH, display.width, EGL_HEIGHT, display.height, EGL_NONE};
    surface = eglCreatePbufferSurface(eglDisplay, config, size);
    if (surface == EGL_NO_SURFACE)
        return fail(vis, "Can't use pixelformat.");

    eglBindAPI(EGL_OPENGL_API);
    context = eglCreateContext(eglDisplay, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
        return fail(vis, "Can't get rendering context.");
    if (!eglMakeCurrent(eglDisplay, surface, surface, context))
        return fail(vis, "Can't activate rendering context.");
    if (!viewFitsDriver())
        return fail(vis, "Can't use pixelformat.");

    platform::setGlProcLookup(lookupGlProc);
    resizeView(display.width, display.height);
    initGLState();
    return 0;
}

void releaseContext() {
    if (context != EGL_NO_CONTEXT) {
        if (!eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT))
            platform::showMessage(nullptr, "Entfernen des DC und RC fehlgeschlagen.", "Fehler",
                                  platform::messageOk | platform::messageIconInformation);
        if (!eglDestroyContext(eglDisplay, context))
            platform::showMessage(nullptr, "Entfernen des RC fehlgeschlagen.", "Fehler...",
                                  platform::messageOk | platform::messageIconInformation);
        context = EGL_NO_CONTEXT;
    }
    terminateWhenUnused();
}

void destroyWindow(winampVisModule *) {
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(eglDisplay, surface);
    surface = EGL_NO_SURFACE;
    terminateWhenUnused();
}

namespace {
long presents = 0;
} // namespace

void presentFrame() {
    eglSwapBuffers(eglDisplay, surface);
    ++presents;
}

long presentedFrames() { return presents; }

void setWindowTitle(const char *) {}

void surfaceSize(int &width, int &height) {
    EGLint w = 0, h = 0;
    if (context != EGL_NO_CONTEXT) {
        eglQuerySurface(eglDisplay, surface, EGL_WIDTH, &w);
        eglQuerySurface(eglDisplay, surface, EGL_HEIGHT, &h);
    }
    width = w;
    height = h;
}

std::vector<uint8_t> readFrame(int &width, int &height) {
    width = height = 0;
    if (context == EGL_NO_CONTEXT)
        return {};
    int w = 0, h = 0;
    surfaceSize(w, h);
    std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = size_t(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(h - 1 - y) * row), row,
                    topDown.begin() + std::ptrdiff_t(size_t(y) * row));
    width = w;
    height = h;
    return topDown;
}

EGLDisplay openOffscreenDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay found = EGL_NO_DISPLAY;
    if (getPlatformDisplay)
        found = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (found == EGL_NO_DISPLAY)
        found = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (found != EGL_NO_DISPLAY && !eglInitialize(found, nullptr, nullptr))
        return EGL_NO_DISPLAY;
    return found;
}

bool chooseOffscreenConfig(EGLDisplay display, EGLConfig &config) {
    // clang-format off
    const EGLint request[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                              EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                              EGL_DEPTH_SIZE, 24,
                              EGL_NONE};
    // clang-format on
    // The sizes asked for are minimums, and EGL lists the deepest colour first: Mesa offers 10 bits a channel
    // before 8. Such a frame draws and blends at another precision than the plug-in's 32-bit window on
    // Windows, and every read-back of it converts pixel by pixel. Of the 8-bit ones, one with an alpha
    // channel is read back as BGRA without any conversion (without one, the driver fills in the alpha of
    // every pixel); the scenes never read the frame's alpha (no blend factor of theirs takes the
    // destination's), so their pictures are the same either way.
    EGLint count = 0;
    if (!eglChooseConfig(display, request, nullptr, 0, &count) || count <= 0)
        return false;
    std::vector<EGLConfig> offered(size_t(count), nullptr);
    if (!eglChooseConfig(display, request, offered.data(), count, &count) || count <= 0)
        return false;
    offered.resize(size_t(count));
    auto bits = [&](EGLConfig candidate, EGLint attribute) {
        EGLint value = -1;
        eglGetConfigAttrib(display, candidate, attribute, &value);
        return value;
    };
    auto eightBit = [&](EGLConfig candidate) {
        return bits(candidate, EGL_RED_SIZE) == 8 && bits(candidate, EGL_GREEN_SIZE) == 8 &&
               bits(candidate, EGL_BLUE_SIZE) == 8;
    };
    const auto withAlpha = std::find_if(offered.begin(), offered.end(), [&](EGLConfig candidate) {
        return eightBit(candidate) && bits(candidate, EGL_ALPHA_SIZE) == 8;
    });
    const auto anyEightBit = std::find_if(offered.begin(), offered.end(), eightBit);
    config = withAlpha != offered.end()     ? *withAlpha
             : anyEightBit != offered.end() ? *anyEightBit
                                            : offered[0];
    return true;
}

std::string offscreenSizeProblem(int width, int height) {
    // The display stays initialised for Init, which opens the same one; Quit terminates it.
    const EGLDisplay probed = openOffscreenDisplay();
    EGLConfig config;
    if (probed == EGL_NO_DISPLAY || !chooseOffscreenConfig(probed, config))
        return "";
    const PbufferLimits limits = pbufferLimits(probed, config);
    if (!withinLimits(limits, width, height)) {
        if (limits.pixels > 0 && int64_t(width) * height > limits.pixels)
            return "the GL driver's offscreen frames hold at most " + std::to_string(limits.pixels) +
                   " pixels";
        return "the GL driver's offscreen frames are at most " + sizeText(limits.width, limits.height);
    }
    // A context of its own for the question, and whatever was current before is current again after.
    eglBindAPI(EGL_OPENGL_API);
    const EGLDisplay before = eglGetCurrentDisplay();
    const EGLContext beforeContext = eglGetCurrentContext();
    const EGLSurface beforeDraw = eglGetCurrentSurface(EGL_DRAW), beforeRead = eglGetCurrentSurface(EGL_READ);
    const EGLint tiny[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    const EGLSurface probe = eglCreatePbufferSurface(probed, config, tiny);
    const EGLContext probeContext = eglCreateContext(probed, config, EGL_NO_CONTEXT, nullptr);
    GLint largest[2] = {0, 0};
    if (probe != EGL_NO_SURFACE && probeContext != EGL_NO_CONTEXT &&
        eglMakeCurrent(probed, probe, probe, probeContext)) {
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
        if (before != EGL_NO_DISPLAY)
            eglMakeCurrent(before, beforeDraw, beforeRead, beforeContext);
        else
            eglMakeCurrent(probed, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (probeContext != EGL_NO_CONTEXT)
        eglDestroyContext(probed, probeContext);
    if (probe != EGL_NO_SURFACE)
        eglDestroySurface(probed, probe);
    if (largest[0] > 0 && (width > largest[0] || height > largest[1]))
        return "the GL driver draws at most " + sizeText(largest[0], largest[1]);
    return "";
}
