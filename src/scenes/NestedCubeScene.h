// NestedCubeScene.h — ring position 26: ten textured cubes nested one inside the other, from a tenth of the
// largest up to the largest, each turned about the vertical axis by its own share of the pulse's spin, so
// that the nest fans open as the spin grows. The nest is lit, added onto the picture without depth testing,
// turns about a diagonal axis, grows with the loudness and circles slowly on the scene clock.
// Also the cube itself, which the cube spiral after it in the ring draws from arrays: the table is here once.
// All storage is inside the object; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

class ScriptTextureSet;
class SphereMeshSet;

// The cube from −1 to 1 on each axis: six faces, front, back, top, bottom, right, left, each with its normal
// and four corners, every corner a texture coordinate and a position.
struct CubeCorner {
    float s, t;
    float x, y, z;
};
struct CubeFace {
    float normal[3];
    CubeCorner corners[4];
};
inline constexpr CubeFace cubeFaces[6] = {
    {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},
    {{0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    {{1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}},
};

class NestedCubeScene final : public Scene {
  public:
    static constexpr int nestedCubes = 10;

    // The texture set, the sphere meshes and the display size are accepted as the director passes them, and
    // not used.
    NestedCubeScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                    float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint baseTexture = 0;    // unit 0
    GLuint overlayTexture = 0; // unit 1, projected in object space
    ScenePulse pulse;          // variant A, with the scene clock; draw reads spin, loudness and the clock
    int mode = 0;              // the texture pair of this run, 0 to 5
    int projection = -1;       // how unit 0 is projected in this run, 0 to 29
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

  private:
    void setTextureUnits();
    void projectBaseTexture();
    void drawNest(double S, double L, double t);
};
