// frame.cpp — the frame driver. Keys are read once per frame from the key-state array the window keeps:
// a held key acts in every frame it is down, an edge key once per press (its latch clears when it is up).
// Render allocates nothing.
#include "plugin/frame.h"

#include "audio/level.h"
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "render/gl.h"
#include "scene/SceneDirector.h"

#include <algorithm>
#include <cstdio>

Controls controls;

namespace {

enum class Trigger { held, edge };

struct KeyBinding {
    uint8_t key;
    Trigger trigger;
    int latch; // index into Controls::latched, for edge keys
    void (*act)(Controls &c, SceneDirector &director);
};

// In the order the actions run, so that keys pressed together combine in this order: Space comes last and
// overrides what F7 to F12 did to the gain and the band in the same frame.
const KeyBinding keyBindings[] = {
    {vkEscape, Trigger::held, -1, [](Controls &c, SceneDirector &) { c.quitRequested = true; }},
    {vkRight, Trigger::edge, 0, [](Controls &, SceneDirector &d) { d.nextScene(); }},
    {vkLeft, Trigger::edge, 1, [](Controls &, SceneDirector &d) { d.prevScene(); }},
    {vkH, Trigger::edge, 2, [](Controls &, SceneDirector &d) { d.toggleHold(); }},
    {vkF7, Trigger::held, -1, [](Controls &c, SceneDirector &) { c.gain *= 0.97f; }},
    {vkF8, Trigger::held, -1,
     [](Controls &c, SceneDirector &) { c.gain = std::min(c.gain * 1.03f, largestGain); }},
    {vkF9, Trigger::edge, 3,
     [](Controls &c, SceneDirector &) {
         c.bandStart -= 1;
         if (c.bandStart < 1)
             c.bandStart = 1;
     }},
    {vkF10, Trigger::edge, 4,
     [](Controls &c, SceneDirector &) {
         c.bandStart += 1;
         if (c.bandStart >= c.bandEnd)
             c.bandStart = c.bandEnd - 1;
     }},
    {vkF11, Trigger::edge, 5,
     [](Controls &c, SceneDirector &) {
         c.bandEnd -= 5;
         if (c.bandEnd < 1)
             c.bandEnd = 1;
         if (c.bandEnd <= c.bandStart)
             c.bandEnd = c.bandStart + 1;
     }},
    {vkF12, Trigger::edge, 6,
     [](Controls &c, SceneDirector &) {
         c.bandEnd += 5;
         if (c.bandEnd > 400)
             c.bandEnd = 400;
     }},
    {vkSpace, Trigger::held, -1,
     [](Controls &c, SceneDirector &) {
         c.gain = 1.0f;
         c.bandStart = 1;
         c.bandEnd = 20;
     }},
};

} // namespace

void applyKeys(Controls &c, const uint8_t keyState[256], SceneDirector &director) {
    for (const KeyBinding &binding : keyBindings) {
        const bool down = keyState[binding.key] != 0;
        if (binding.trigger == Trigger::held) {
            if (down)
                binding.act(c, director);
            continue;
        }
        bool &latch = c.latched[binding.latch];
        if (down && !latch) {
            binding.act(c, director);
            latch = true;
        } else if (!down) {
            latch = false;
        }
    }
}

bool updateTitle(Controls &c, char *title, int titleSize) {
    c.titleFrames += 1.0f;
    const float now = float(platform::tickCount()) * 0.001f;
    if (!(now - c.titleTime > 1.0f))
        return false;
    c.titleTime = now;
    std::snprintf(title, size_t(titleSize), "%s. Current Frames Per Second: %d", siteLabel,
                  int(c.titleFrames));
    c.titleFrames = 0.0f;
    return true;
}

int renderFrame(winampVisModule *vis) {
    // A host that renders without a successful Init gets a request to stop, not a crash.
    if (!director)
        return 1;
    Controls &c = controls;
    if (!display.keyState[vkS])
        c.level = trackLevel(vis, c.level, c.bandStart, c.bandEnd);
    applyKeys(c, display.keyState, *director);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();
    director->frame(c.level, vis, c.gain);
    director->draw(vis);
    glPopMatrix();
    glFlush();
    presentFrame();

    char title[128];
    if (updateTitle(c, title, sizeof title))
        setWindowTitle(title);
    return c.quitRequested ? 1 : 0;
}
