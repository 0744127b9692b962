// SceneDirector.cpp — construction in the order the resources depend on each other, then the per-frame
// advance, switch, update and draw. Switching allocates nothing: it costs one start and one reset.
#include "scene/SceneDirector.h"

#include "render/gl.h"
#include "resources/Loader3ds.h"
#include "resources/Model3ds.h"
#include "resources/ScriptTextureSet.h"
#include "resources/SphereMeshSet.h"
#include "resources/TextureLibrary.h"

namespace {

// The head model lives as long as the library; each start reads it afresh from its file.
Model3ds headModel;

} // namespace

SceneResources::SceneResources() = default;
SceneResources::SceneResources(SceneResources &&) noexcept = default;
SceneResources::~SceneResources() = default;

SceneResources SceneResources::load(winampVisModule *vis) {
    SceneResources resources;
    resources.scripts = std::make_unique<ScriptTextureSet>();
    resources.meshes = std::make_unique<SphereMeshSet>();
    // A model that cannot be read has been reported by the loader; the scene that shows it draws nothing.
    Loader3ds().import(headModel, resourcePath(vis, resourceFile("face.3ds")));
    resources.model = &headModel;
    resources.textureLibrary = std::make_unique<TextureLibrary>(vis);
    return resources;
}

SceneDirector::SceneDirector(int width, int height, winampVisModule *vis)
    : SceneDirector(width, height, sceneRing(), SceneResources::load(vis)) {}

SceneDirector::SceneDirector(int width, int height, std::span<const SceneEntry> ring,
                             SceneResources resources)
    : shared(std::move(resources)) {
    const SceneArgs args{40.0,        float(width), float(height), shared.scripts.get(), shared.meshes.get(),
                         shared.model};
    scenes.reserve(ring.size());
    for (const SceneEntry &entry : ring)
        scenes.push_back(entry.make(args));
    if (!scenes.empty()) {
        scenes.front()->start(shared.textureLibrary.get());
        ++starts;
    }
    hold = false;
}

// The scenes go first: they draw with everything else.
SceneDirector::~SceneDirector() {
    scenes.clear();
    shared.textureLibrary.reset();
    shared.scripts.reset();
    shared.meshes.reset();
}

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
    current->start(shared.textureLibrary.get());
    current->reset();
    ++starts;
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

void SceneDirector::showScene(int ringPosition) {
    if (!current || ringPosition < 1 || ringPosition > sceneCount())
        return;
    if (!hold)
        current = scene(ringPosition);
    restartCurrent();
}

void SceneDirector::frame(float level, winampVisModule *vis, float gain) {
    frameTimer.tick();
    if (!current)
        return;
    // The scene's clock runs on under a host's steering too; only the host's schedule moves the show then.
    if (current->advance(frameTimer.step()) && !hostSteers) {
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
