// CubeStackScene.h — ring position 1: seven additively blended, double-textured level cubes one behind the
// other on the view axis, spreading towards the viewer and growing with the music.
#pragma once

#include "render/LevelCube.h"
#include "render/Multitexture.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <memory>

class CubeStackScene final : public Scene {
  public:
    // width and height are the display size; the scene does not use them.
    CubeStackScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    std::array<GLuint, 2> textures{}; // of cube units 0 and 1, chosen by start
    std::unique_ptr<LevelCube> cube;  // drawn seven times per frame
    int direction = -1;               // sign of the oscillator's motion
    float spin = 0.0f;                // turning parameter of the cubes, never wrapped
    float swing = 0.0f;               // oscillator, turned back at ±0.09375 × loudness
    float loudness = 0.0f;            // level × gain of the latest update
    uint32_t startTick = 0;           // tick count at the latest start
    uint32_t seconds = 0;             // whole seconds since startTick, as of the latest update
    Multitexture multitexture;        // glClientActiveTextureARB, glActiveTextureARB
};
