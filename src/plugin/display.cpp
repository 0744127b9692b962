// display.cpp — the portable half of the display: settings, the start-up question, projection and the GL
// state that every scene inherits. The order of the GL calls in initGLState matters: scenes that set no blend
// function of their own draw with the one set here.
#include "plugin/display.h"

#include "platform/platform.h"
#include "plugin/module.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"

#include <algorithm>
#include <iterator>

DisplayState display;

namespace {

// Width and height a host asked for; 0 × 0 for none.
int requestedWidth = 0, requestedHeight = 0;

void setPerspective(int width, int height) {
    gluPerspective(45.0, double(width) / double(height), double(0.1f), 100.0);
}

} // namespace

void requestDisplaySize(int width, int height) {
    requestedWidth = width;
    requestedHeight = height;
}

void clearDisplaySizeRequest() { requestDisplaySize(0, 0); }

void readSettings(winampVisModule *vis) {
    if (requestedWidth > 0 && requestedHeight > 0) {
        display.width = requestedWidth;
        display.height = requestedHeight;
        return;
    }
    const std::string path = platform::settingsFile(vis->hDllInstance);
    display.width = platform::profileInt(path, vis->description, "width", display.width);
    display.height = platform::profileInt(path, vis->description, "height", display.height);
    // A height that cannot make a picture is refused like a width the plug-in does not offer; any other
    // height is kept with an accepted width.
    if (!acceptedDisplaySize(display.width, display.height)) {
        display.width = 640;
        display.height = 480;
    }
}

bool acceptedWidth(int width) {
    return std::find(std::begin(acceptedWidths), std::end(acceptedWidths), width) != std::end(acceptedWidths);
}

bool acceptedDisplaySize(int width, int height) {
    return acceptedWidth(width) && height >= 1 && height <= largestHeight;
}

bool askFullscreen() {
    const int answer =
        platform::showMessage(nullptr, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                              platform::messageYesNo | platform::messageIconQuestion);
    return answer == platform::answerYes;
}

void resizeView(int width, int height) {
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool viewFitsDriver() {
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    return display.width <= largest[0] && display.height <= largest[1];
}

void initGLState() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(display.width, display.height > 0 ? display.height : 1);
    glMatrixMode(GL_MODELVIEW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void releaseDisplay(winampVisModule *) {
    releaseContext();
    delete director;
    director = nullptr;
}
