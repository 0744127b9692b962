// ModelShellScene.h — ring position 29, the last of the ring: the head model loaded at start-up, tumbling
// slowly in front of a distant camera and drawn ten times over as nested shells that grow apart with the
// loudness, blended through each other. Both texture units project pictures onto the model by coordinate
// generation: planar in object space on textured objects, a sphere map or an eye-space projection on
// untextured ones.
// The scene reads the shared model and never changes or owns it; nothing is allocated per frame.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;
struct Model3ds;
struct Object3ds;

class ModelShellScene final : public Scene {
  public:
    static constexpr int passCount = 10;

    // The texture set, the sphere meshes and the display size are accepted as the director passes them, and
    // not used. model may be empty (its file missing or damaged): the scene then draws nothing but the
    // camera.
    ModelShellScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, Model3ds *model,
                    float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint overlayTexture = 0; // unit 1, chosen by start
    GLuint baseTexture = 0;    // unit 0, chosen by start
    ScenePulse pulse;          // variant B; draw reads loudness and spin
    int mode = 0;              // texture pair of the latest start, 0 to 7
    int mapping = -1;          // 0 to 16: above 8 eye-linear, otherwise sphere-map for untextured objects
    const Model3ds *model;     // the shared model, not owned
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

  private:
    void setTexturedUnits();
    void setUntexturedUnits();
    void drawShells(const Object3ds &object);
    void drawObject(const Object3ds &object);
};
