// RibbonCarouselScene.h — ring position 25, a relative of the ribbon bloom: two magenta ribbons, rebuilt
// every frame from the scene clock and the loudness, replayed 48 times from a display list as six tilted
// rings of eight that turn with the pulse and drift on an orbit; around the centre six nested copies of the
// rippled ball, some turned inside out by negative scales, shine in a translucent violet. Everything is
// added onto the picture without depth testing, and the camera slides sideways with the loudness.
// All storage is inside the object; a frame allocates nothing, and the list lives only within one draw.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "resources/Vec3.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;

class RibbonCarouselScene final : public Scene {
  public:
    static constexpr int ribbonPointCount = 50;

    // The painted texture set and the display size are accepted as the director passes them, and not used.
    RibbonCarouselScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                        float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint ribbonTexture = 0; // the library texture of ribbons and balls, chosen by start
    GLuint firstTexture = 0;  // bound at the start of draw and replaced before anything is drawn
    ScenePulse pulse;         // variant A, with the scene clock
    int mode = 0;             // this run's texture pair, 0 to 5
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
    void setTextureUnits();
    void placeLightAndCamera(double L);
    void setRibbonState();
    void recordRibbons(double T, double L);
    void fillRibbon(double k, double w, double T, double L);
    void drawCarousel(double S);
    void drawBalls(double S, double L);
};
