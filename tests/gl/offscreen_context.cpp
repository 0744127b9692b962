/*
 * Keeps one desktop GL context current on a 64 × 64 pbuffer; the EGL handles are shared file-level
 * variables, so objects must not overlap.
 */
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/display_egl_config.h"

#include <EGL/egl.h>

namespace {
EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

void *lookupGlProc(const char *name) { return reinterpret_cast<void *>(eglGetProcAddress(name)); }
} // namespace

OffscreenContext::OffscreenContext() {
    display = openOffscreenDisplay();
    EGLConfig config;
    // Returning here leaves ok false, which ready() reports.
    if (display == EGL_NO_DISPLAY || !chooseOffscreenConfig(display, config))
        return;
    const EGLint size[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    // Must precede eglCreateContext, because EGL otherwise creates an OpenGL ES context.
    eglBindAPI(EGL_OPENGL_API);
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    ok = surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
         eglMakeCurrent(display, surface, surface, context);
    if (ok)
        platform::setGlProcLookup(lookupGlProc);
}

OffscreenContext::~OffscreenContext() {
    platform::setGlProcLookup(nullptr);
    // Unbinds first, since EGL defers destroying a context or surface that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    // Cleared so that a later object whose constructor returns early does not destroy stale
    // handles.
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
}
