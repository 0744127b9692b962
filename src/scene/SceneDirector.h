// SceneDirector.h — the main object: owns the resources and the ring of scenes, runs the current scene every
// frame, switches after its running time, and carries out the next, previous and hold controls.
// An empty ring is allowed: frames are then timed, cleared and presented with nothing drawn.
#pragma once

#include "scene/FrameTimer.h"
#include "scene/SceneRing.h"

#include <span>
#include <vector>

struct winampVisModule;
class TextureLibrary;

class SceneDirector {
  public:
    // Builds everything; needs a current GL context once scenes or resources draw.
    SceneDirector(int width, int height, winampVisModule *vis,
                  std::span<const SceneEntry> ring = sceneRing());
    ~SceneDirector();
    SceneDirector(const SceneDirector &) = delete;
    SceneDirector &operator=(const SceneDirector &) = delete;

    void linkRing();
    void nextScene();
    void prevScene();
    void toggleHold();
    void frame(float level, winampVisModule *vis, float gain);
    void draw(winampVisModule *vis);

    Scene *currentScene() const { return current; }
    Scene *scene(int ringPosition) const { return scenes[size_t(ringPosition - 1)].get(); }
    int sceneCount() const { return int(scenes.size()); }
    bool holding() const { return hold; }
    const FrameTimer &timer() const { return frameTimer; }

  private:
    void restartCurrent();

    TextureLibrary *textureLibrary = nullptr;
    bool hold = false;
    Scene *current = nullptr;
    int width;
    int height;
    std::vector<ScenePtr> scenes;
    FrameTimer frameTimer;
};
