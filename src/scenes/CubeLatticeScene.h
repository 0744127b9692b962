// CubeLatticeScene.h — ring position 6: the eye floats inside a 10 × 10 × 10 lattice of small, lit,
// double-textured cubes, each drawn three times, that turns with the system clock while rows of cubes twist
// against each other by a common angle the music speeds up or holds back. The cubes swell with the level and
// the fog takes a pastel hue from it.
// All storage is inside the object; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class CubeLatticeScene final : public Scene {
  public:
    static constexpr int cubeVertices = 24; // six quads of four
    static constexpr float restingSize = 0.3f;

    // width and height are the display size; the scene keeps them and does not use them.
    CubeLatticeScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;
    // The texture units and the 3000 cube draws; called only by draw. Virtual as the scene was designed,
    // after the base class's operations; the class is final, so nothing overrides it.
    virtual void drawLattice();

    // The PastelHues entry of the fog for a loudness: the next hue every ten steps, starting over above 100.
    static int fogHue(float L);

    GLuint textureA = 0;
    GLuint textureB = 0;
    int spinDirection = -1; // +1 or −1; flipped by both wobbles
    float angle = 0.0f;     // common spin angle in degrees; never reset
    float updateWobble = 0.0f;
    float L = 0.0f; // level × gain of the latest update
    int pairChoice = 0;
    float drawWobble = 0.0f;
    float clockPhase = 0.0f; // from the tick count and the loudness, set by draw
    Multitexture multitexture;
    float cubePositions[cubeVertices * 3] = {}; // rewritten by every update with the cube size
    uint32_t cubeIndices[cubeVertices] = {};
    float cubeNormals[cubeVertices * 3] = {};
    uint8_t cubeColours[cubeVertices * 4] = {};
    float cubeTexCoords[cubeVertices * 2] = {};
    int modeChoice = -1;
    float width, height;

  private:
    void setCubeSize(double s);
    void setTextureUnits();
};
