// CubeSpiralScene.h — ring position 27: nineteen lit, textured cubes stand in a spiral column far in front of
// the camera, each turned three degrees further about the view axis than the one before, the whole column
// turning with the pulse. Loudness pulls the cubes towards the camera, spreads the spiral and stretches the
// cubes, and a scale phase that runs faster with loudness makes them breathe. The cube is the nested cube
// scene's, drawn here from arrays.
// All storage is inside the object, the draw's texture coordinates included; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class ScriptTextureSet;
class SphereMeshSet;

class CubeSpiralScene final : public Scene {
  public:
    static constexpr int spiralCubes = 19;
    static constexpr int cornerCount = 24; // six quads of four

    // The texture set, the sphere meshes and the display size are accepted as the director passes them, and
    // not used.
    CubeSpiralScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                    float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint overlayTexture = 0; // unit 1
    GLuint baseTexture = 0;    // unit 0
    float cubeVertices[cornerCount * 3] = {};
    uint32_t cubeIndices[cornerCount] = {};
    float cubeNormals[cornerCount * 3] = {}; // half length, as the cubes were lit
    ScenePulse pulse;                        // variant A, no scene clock; draw reads spin and loudness
    int mode = 0;                            // the texture pair of this run, 0 to 17
    float breath = 0.0f;                     // scale phase, kept within [0, 1]
    Multitexture multitexture;               // glActiveTextureARB, glClientActiveTextureARB

    // Texture coordinates for both client units, zeros and ones; generation overrides them. Kept here rather
    // than on the draw's stack, since GL's pointers keep pointing at them after the draw.
    float cubeTexCoords[cornerCount * 2] = {};

  private:
    void setTextureUnits();
    void drawCube(int j, double S, double L, double p);
};
