// SquareTunnelScene.h — ring position 4: fifty open square tubes nested one inside the other and seen end-on,
// each turned a little more than the one outside it, alternately either way; loud music shifts them sideways
// and pulls the stack towards the viewer, and very loud music picks every tube's turning direction at random.
// All storage is inside the object: the one box is built by the constructor and drawn fifty times a frame,
// nothing is rebuilt or allocated per frame. Repeated state changes (texturing and the array pointers, set
// again for every tube) are kept, not cached: later scenes inherit the state in the order it was set.
// Data members are public, in the order of the scene's description, so that tests can set and read them.
#pragma once

#include "render/Multitexture.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class SquareTunnelScene final : public Scene {
  public:
    static constexpr int boxVertices = 16; // four faces of four corners; the ends are open
    static constexpr int tubeCount = 50;

    // width and height are the display size; the scene keeps them and does not use them.
    SquareTunnelScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint textureA = 0;       // unit 0, chosen by start
    GLuint textureB = 0;       // unit 1, library texture 6 once a start has chosen
    float angle = 0.0f;        // degrees, grows every update, never wrapped
    float t = 0.0f;            // time phase: tick × 0.0001
    float wobble = 0.0f;       // oscillator that flips the spin direction
    float L = 0.0f;            // level × gain of the latest update
    Multitexture multitexture; // glClientActiveTextureARB, glActiveTextureARB
    int pairChoice = 0;        // 0 to 19
    int spinDirection = -1;    // +1 or −1
    uint32_t tick = 0;         // tick count of the latest update
    float boxPositions[boxVertices][3] = {};
    uint32_t boxIndices[boxVertices] = {};
    float boxNormals[boxVertices][3] = {};
    uint8_t boxColours[boxVertices][4] = {};
    float boxTexCoords[boxVertices][2] = {};
    int modeChoice = -1; // 0 to 59 after start
    float width, height; // not used

  private:
    void setTextureUnits();
    void drawTubes();
};
