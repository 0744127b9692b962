// StrandStarScene.h — ring position 24: one textured strand of light, thin at the centre and flaring towards
// its far end, built every frame, compiled into a display list and replayed 24 times in a star of three
// tilted rings of eight that turns with the pulse. The loudness lifts the strand and twists it out of its
// plane, so loud passages burst the star open; the camera sways and moves back and forth with the loudness.
// All storage is inside the object; a frame allocates nothing, and the list lives only within one draw.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "resources/Vec3.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;

class StrandStarScene final : public Scene {
  public:
    static constexpr int strandPointCount = 50;

    // The texture set, the sphere meshes and the display size are accepted as the director passes them, and
    // not used.
    StrandStarScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                    float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint strandTexture = 0;  // the library texture on the strand, chosen by start
    GLuint spareTexture = 0;   // the library texture left bound after the draw, chosen by start
    ScenePulse pulse;          // variant A, with the scene clock as the time value of camera and strand
    int mode = 0;              // the texture pair of this run, 0 to 5
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

    // The draw's working data: the strand's points, the camera position and the list's name (0 when
    // glGenLists gave none).
    Vec3 strandPoints[strandPointCount];
    Vec3 eye;
    GLuint strandList = 0;

    // glGenLists, reached through this pointer so that a test can make it give no list.
    GLuint (*generateLists)(GLsizei range) = [](GLsizei range) { return glGenLists(range); };

  private:
    void setTextureUnits();
    void placeCamera(double u, double L);
    void setStrandState();
    void recordStrand(double T, double L);
    void drawStar(double S);
};
