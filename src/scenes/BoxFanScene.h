// BoxFanScene.h — ring position 10: ten translucent, double-textured boxes fanned about the vertical axis
// around one centre, the whole fan tumbling about the space diagonal while it circles on a small orbit. The
// level brings the fan closer and makes it wider and taller; its tint is the loudness's band within the range
// heard so far. Everything GL is pointed at lives in the object or in static tables; a frame allocates
// nothing. Data members are public so that tests and the benchmark can look at what GL is handed.
#pragma once

#include "render/LevelCube.h"
#include "render/LoudnessRange.h"
#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class BoxFanScene final : public Scene {
  public:
    static constexpr int vertexCount = LevelCube::vertexCount; // the level cube's corners, 4 per face
    static constexpr int fanBoxes = 10;

    // width and height are the display size; the scene keeps them and does not use them.
    BoxFanScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    // One box at the current model-view matrix, scaled uniformly by 1 + grow; only draw calls it.
    virtual void drawLevelBox(float grow);

    ScenePulse pulse;    // stepped by update's own rules, with the scene clock
    LoudnessRange range; // of the loudness, since construction
    GLuint textureA = 0; // unit 0
    GLuint textureB = 0; // unit 1
    int pairChoice = 0;
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB
    int modeChoice = -1;       // 0 to 10: array coordinates; 11 to 19: object-linear generation
    float width;
    float height;

    // The box of the latest drawLevelBox. Kept in the object, not on the stack: the vertex and colour
    // arrays stay enabled after the scene and must never point at a dead stack frame.
    float positions[vertexCount][3] = {};
    float colours[vertexCount][4] = {};
    uint32_t indices[vertexCount] = {}; // 0 to 23 in order
};
