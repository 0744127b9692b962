// SceneRing.h — how the ring of scenes is described: one entry per ring position, in order, each naming its
// scene class and building it from the shared construction arguments.
#pragma once

#include "scene/Scene.h"

#include <span>

class ScriptTextureSet;
class SphereMeshSet;
struct Model3ds;

// What the director hands to scene constructors; each scene takes the parts its constructor needs.
struct SceneArgs {
    double duration; // running time in seconds, 40.0 for every scene of the ring
    float width;     // display size in pixels
    float height;
    ScriptTextureSet *scripts;
    SphereMeshSet *meshes;
    Model3ds *model;
};

struct SceneEntry {
    const char *name;
    ScenePtr (*make)(const SceneArgs &args);
};

// The ring the plug-in plays (src/scenes/ring.cpp).
std::span<const SceneEntry> sceneRing();
