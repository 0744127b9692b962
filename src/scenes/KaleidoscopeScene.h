// KaleidoscopeScene.h — ring position 17: ten layers, each a cube seen from inside and the picture mirrored
// into the four quadrants, both filling the view, painted over each other in pastel colours that brighten
// with the loudness. Each layer turns by its number times the square of the pulse's angle, so the layers fan
// apart as the angle grows; the first never turns.
// Nothing is allocated per frame: the scene keeps only its choices, its pulse and its painter.
#pragma once

#include "render/Multitexture.h"
#include "render/OverlayPainter.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;

class KaleidoscopeScene final : public Scene {
  public:
    static constexpr int layerCount = 10;

    // The texture set, the sphere meshes and the display size are accepted as the director passes them, and
    // not used.
    KaleidoscopeScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                      float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    ScenePulse pulse;          // variant A; draw reads loudness and spin
    int mode = 0;              // the texture pair chosen by the latest start, 0 to 9
    GLuint overlayTexture = 0; // on unit 1
    GLuint baseTexture = 0;    // on unit 0
    OverlayPainter painter;    // draws the two overlays of each layer
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

  private:
    void setTextureUnits();
    void drawLayer(int i);
};
