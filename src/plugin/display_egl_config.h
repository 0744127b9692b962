// display_egl_config.h — the EGL pieces of the offscreen display, shared with the GL tests' own context so
// that both draw with the same configuration.
#pragma once

#include <EGL/egl.h>

// Mesa's surfaceless display where there is one, else the default display, initialised; EGL_NO_DISPLAY when
// neither starts.
EGLDisplay openOffscreenDisplay();

// An 8-bit RGB pbuffer configuration (with an 8-bit alpha channel where offered, which reads back fastest)
// with a 24-bit depth buffer for desktop OpenGL; false when there is none.
bool chooseOffscreenConfig(EGLDisplay display, EGLConfig &config);
