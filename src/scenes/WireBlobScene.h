// WireBlobScene.h — ring position 23: the spiky blob drawn as a glowing wire cage around the camera, with a
// small rippled ball and a smaller twisted one turning inside it, filled and sphere-mapped. All three spin
// with the pulse and are added onto the picture without depth testing; the loudness moves the rippled ball
// along the view axis and makes the twisted one more opaque.
// The scene keeps only its choices, its pulse and the shared meshes; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;

class WireBlobScene final : public Scene {
  public:
    // The texture set and the display size are accepted as the director passes them, and not used.
    WireBlobScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                  float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint overlayTexture = 0; // unit 1, chosen by start
    GLuint baseTexture = 0;    // unit 0, chosen by start
    ScenePulse pulse;          // variant A, with the scene clock as the balls' turn value
    int mode = 0;              // the texture pair of this run, 0 to 5
    SphereMeshSet *meshes;     // shared, not owned
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

  private:
    void setTextureUnits();
    void drawCage(double L, double S);
    void drawInnerBall(double L, double S, double u);
    void drawInnermostBall(double L, double S, double u);
};
