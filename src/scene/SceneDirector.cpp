// SceneDirector.cpp — construction in the order the resources depend on each other, then the per-frame
// advance, switch, update and draw. Switching allocates nothing: it costs one start and one reset.
#include "scene/SceneDirector.h"

#include "render/gl.h"

SceneDirector::SceneDirector(int width, int height, winampVisModule *, std::span<const SceneEntry> ring)
    : width(width), height(height) {
    const SceneArgs args{40.0, float(width), float(height)};
    scenes.reserve(ring.size());
    for (const SceneEntry &entry : ring)
        scenes.push_back(entry.make(args));
    if (!scenes.empty())
        scenes.front()->start(textureLibrary);
    hold = false;
}

SceneDirector::~SceneDirector() = default;

void SceneDirector::linkRing() {
    if (scenes.empty())
        return;
    const size_t count = scenes.size();
    for (size_t i = 0; i < count; ++i)
        scenes[i]->link(scenes[(i + 1) % count].get(), scenes[(i + count - 1) % count].get());
    current = scenes.front().get();
    current->reset();
}

void SceneDirector::restartCurrent() {
    current->start(textureLibrary);
    current->reset();
}

void SceneDirector::nextScene() {
    if (!current)
        return;
    if (!hold)
        current = current->next();
    restartCurrent();
}

void SceneDirector::prevScene() {
    if (!current)
        return;
    if (!hold)
        current = current->prev();
    restartCurrent();
}

void SceneDirector::toggleHold() { hold = !hold; }

void SceneDirector::frame(float level, winampVisModule *vis, float gain) {
    frameTimer.tick();
    if (!current)
        return;
    if (current->advance(frameTimer.step())) {
        if (!hold)
            current = current->next();
        restartCurrent();
    }
    current->update(level, vis, gain);
}

void SceneDirector::draw(winampVisModule *vis) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (current)
        current->draw(vis);
}
