// SceneDirector.h — the main object: owns the resources and the ring of scenes, runs the current scene every
// frame, switches after its running time, and carries out the next, previous and hold controls.
// A host with a schedule of its own (the Linux programs' scene lists) steers it instead: it turns the
// running time off and says itself when, and to which ring position, the show moves. The keys work as ever.
// An empty ring is allowed: frames are then timed, cleared and presented with nothing drawn.
#pragma once

#include "scene/FrameTimer.h"
#include "scene/SceneRing.h"

#include <memory>
#include <span>
#include <vector>

struct winampVisModule;
class TextureLibrary;
class ScriptTextureSet;
class SphereMeshSet;
struct Model3ds;

// Everything the scenes draw with, made at start-up. The model is the module-wide one; the rest is owned.
struct SceneResources {
    std::unique_ptr<ScriptTextureSet> scripts;
    std::unique_ptr<SphereMeshSet> meshes;
    Model3ds *model = nullptr;
    std::unique_ptr<TextureLibrary> textureLibrary;

    SceneResources();
    SceneResources(SceneResources &&) noexcept;
    ~SceneResources();

    // Builds them in dependency order with the GL context current; throws a ResourceError when a picture
    // cannot be read (the user has been told) and a font or allocation error from the scenes' own resources.
    static SceneResources load(winampVisModule *vis);
};

class SceneDirector {
  public:
    // Loads every resource and builds the ring of the plug-in; needs a current GL context.
    SceneDirector(int width, int height, winampVisModule *vis);
    // Builds the given ring on the given resources (tests run their own rings on no resources at all).
    SceneDirector(int width, int height, std::span<const SceneEntry> ring, SceneResources resources);
    ~SceneDirector();
    SceneDirector(const SceneDirector &) = delete;
    SceneDirector &operator=(const SceneDirector &) = delete;

    void linkRing();
    void nextScene();
    void prevScene();
    void toggleHold();
    void frame(float level, winampVisModule *vis, float gain);

    // Host steering. While on, a scene runs until the host or a key moves on, however long that is past its
    // running time; off (as the plug-in starts) the running time decides, as ever.
    void steerFromHost(bool on) { hostSteers = on; }
    bool steeredByHost() const { return hostSteers; }
    // Moves to a ring position (from 1) now, as Right and Left move: the scene there is started and reset,
    // or, with hold set, the current scene restarts instead. A position outside the ring does nothing.
    void showScene(int ringPosition);
    // Scenes started since construction, restarts included: a host that labels what it shows sees every
    // start by this count changing, a held scene's restart too.
    long scenesStarted() const { return starts; }
    void draw(winampVisModule *vis);

    Scene *currentScene() const { return current; }
    Scene *scene(int ringPosition) const { return scenes[size_t(ringPosition - 1)].get(); }
    int sceneCount() const { return int(scenes.size()); }
    bool holding() const { return hold; }
    const FrameTimer &timer() const { return frameTimer; }
    const SceneResources &resources() const { return shared; }

  private:
    void restartCurrent();

    SceneResources shared; // the texture library, script textures, meshes and model
    bool hold = false;
    bool hostSteers = false;
    long starts = 0;
    Scene *current = nullptr;
    std::vector<ScenePtr> scenes;
    FrameTimer frameTimer;
};
