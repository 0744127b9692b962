// DiscTunnelScene.h — ring position 19, the head of the disc family: two stacks of thirty translucent,
// double-textured discs, the second turned by half a turn, added onto the picture and receding into the
// fog. The discs grow with the square of the loudness, their common centre drifts off the axis as the music
// gets louder, and every disc takes a random green tint every frame.
// The family's other two scenes (the disc column and the disc rosette) have the same fields, constructor and
// update, start the same way from tables of their own, and draw with the same disc, drawDisc, declared here.
// Nothing is allocated per frame: the discs are drawn in immediate mode.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

// The rim point a disc starts from, carried on from one disc to the next of a stack.
struct DiscRimPoint {
    float x, y;
};

// A disc of 361 triangles fanned around (cx, cy) at depth z, between one glBegin and its glEnd. The rim runs
// clockwise from the top (angle 0 at +y) a degree a triangle, from the point p, which it leaves at the last
// rim point, the top again. The centre takes the texture coordinate (s0, t0); both rim vertices of a
// triangle take (cos, sin) of the angle before. The first triangle is degenerate: p is the centre or the
// top of the disc before.
void drawDisc(float cx, float cy, float radius, float z, float s0, float t0, DiscRimPoint &p);

class DiscTunnelScene final : public Scene {
  public:
    static constexpr int discsPerStack = 30;

    // width and height are the display size; the scene does not use them.
    DiscTunnelScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    ScenePulse pulse;          // variant A; draw reads loudness, seconds and spin
    int mode = 0;              // texture pair of the latest start, 0 to 4
    GLuint overlayTexture = 0; // unit 1
    GLuint baseTexture = 0;    // unit 0
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

  private:
    void setTextureUnits();
};
