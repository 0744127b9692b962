// RibbonBloomScene.h — ring position 11: two wavy ribbons of light, rebuilt every frame from the scene clock
// and the loudness, replayed 120 times from a display list in a turning star of fifteen tilted rings of eight
// that drifts on a slow orbit while the camera sways; six sphere-mapped, red and green tinted rippled balls
// turn among them. Everything is added onto the picture without depth testing.
// All storage is inside the object; a frame allocates nothing, and the list lives only within one draw.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "resources/Vec3.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;

class RibbonBloomScene final : public Scene {
  public:
    static constexpr int ribbonPointCount = 50;

    // width and height are the display size; the scene does not use them.
    RibbonBloomScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                     float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint ribbonTexture = 0; // the library texture on the ribbons, chosen by start
    ScenePulse pulse;         // variant B, with the scene clock
    int mode = 0;             // this run's random choice, 0 to 8
    ScriptTextureSet *scriptTextures;
    SphereMeshSet *meshes;
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

    // The draw's working data: one ribbon's points at a time, the camera position and the list's name (0 when
    // glGenLists gave none).
    Vec3 ribbonPoints[ribbonPointCount];
    Vec3 eye;
    GLuint ribbonList = 0;

    // glGenLists, reached through this pointer so that a test can make it give no list.
    GLuint (*generateLists)(GLsizei range) = [](GLsizei range) { return glGenLists(range); };

  private:
    void placeLightAndCamera(double t, double L);
    void setRibbonState(double L);
    void recordRibbons(double T, double L);
    void fillRibbon(double k, double w, double T, double L);
    void drawBloom(double T, double L, double S);
    void setMeshState();
    void drawMeshes(double L, double S);
};
