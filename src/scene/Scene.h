// Scene.h — the base of every scene: ring links and running-time bookkeeping.
// The director drives each scene through these operations: start (pick this run's textures), reset, then once
// per frame advance, update and draw. The frame step is passed to advance by the director rather than read
// from a global timer, so that a scene's time is whatever its caller says it is.
// There is no virtual destructor: the director destroys every scene through its concrete type (ScenePtr),
// and the protected destructor keeps anyone from deleting a scene through its base.
#pragma once

#include <memory>

struct winampVisModule;
class TextureLibrary;

class Scene {
  public:
    explicit Scene(double duration) : duration(duration) {}
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    virtual void setNext(Scene *n) { nextScene = n; }
    virtual void link(Scene *n, Scene *p) {
        nextScene = n;
        prevScene = p;
    }
    virtual void reset() { elapsed = 0.0; }
    // Adds the frame step; true once the running time is over, and from then on.
    virtual bool advance(double stepSeconds) {
        elapsed += stepSeconds;
        return elapsed >= duration;
    }
    virtual Scene *next() { return nextScene; }
    virtual Scene *prev() { return prevScene; }
    virtual void update(float level, winampVisModule *vis, float gain) = 0;
    virtual void draw(winampVisModule *vis) = 0;
    virtual bool start(TextureLibrary *library) = 0;

    double runningTime() const { return duration; }
    double elapsedTime() const { return elapsed; }

  protected:
    ~Scene() = default;

  private:
    Scene *nextScene = nullptr;
    Scene *prevScene = nullptr;
    double duration;
    double elapsed = 0.0;
};

// Owns a scene and destroys it through the concrete type it was made with. Concrete scenes are final classes,
// so that nothing can derive from them and be deleted through the wrong type.
using ScenePtr = std::unique_ptr<Scene, void (*)(Scene *)>;

template <class ConcreteScene, class... Args> ScenePtr makeScene(Args &&...args) {
    return ScenePtr(new ConcreteScene(std::forward<Args>(args)...),
                    [](Scene *scene) { delete static_cast<ConcreteScene *>(scene); });
}
