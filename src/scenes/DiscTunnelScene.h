// DiscTunnelScene.h — ring position 19, the head of the disc family: two stacks of thirty translucent,
// double-textured discs, the second turned by half a turn, added onto the picture and receding into the
// fog. The discs grow with the square of the loudness, their common centre drifts off the axis as the music
// gets louder, and every disc takes a random green tint every frame.
// The family's other two scenes (the disc column and the disc rosette) share with it, through
// DiscFamilyScene, its fields, its start (from a table of texture pairs of their own) and its update, and
// draw with the same disc, drawDisc; all three are declared here.
// Nothing is allocated per frame: the discs are drawn in immediate mode.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <span>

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

// Library textures of units 1 and 0; a start picks one row of its scene's table at random.
struct DiscTexturePair {
    int overlay, base;
};

// What the family's scenes have in common: the fields, start (the lighting reset with both units'
// coordinate arrays on, the pulse's clock restarted, then one random row of the scene's table of texture
// pairs) and update (the pulse, variant A). Each scene draws in its own way.
class DiscFamilyScene : public Scene {
  public:
    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;

    ScenePulse pulse;          // variant A; draw reads loudness and spin (and the tunnel seconds)
    int mode = 0;              // row of the scene's texture pairs that the latest start picked
    GLuint overlayTexture = 0; // unit 1
    GLuint baseTexture = 0;    // unit 0
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

  protected:
    // pairs is the scene's constant table of texture pairs, which outlives it.
    DiscFamilyScene(double duration, std::span<const DiscTexturePair> pairs)
        : Scene(duration), pairs(pairs) {}
    ~DiscFamilyScene() = default;

    // A texture unit as the family's draws set it, in this order: the unit made active, the texture bound,
    // texturing on, generation of S and T on or off, blending on, the depth test off, the generation mode of
    // S and T, the texture environment. The unit stays active.
    void setTextureUnit(GLenum unit, GLuint texture, bool generate, GLint generationMode, GLint environment);

  private:
    std::span<const DiscTexturePair> pairs;
};

class DiscTunnelScene final : public DiscFamilyScene {
  public:
    static constexpr int discsPerStack = 30;

    // width and height are the display size; the scene does not use them.
    DiscTunnelScene(double duration, float width, float height);

    void draw(winampVisModule *vis) override;
};
