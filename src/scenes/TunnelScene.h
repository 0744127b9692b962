// TunnelScene.h — a fogged, winding tube seen from inside: an opaque outer tube and an additive inner one
// whose texture scrolls. The tube's axis snakes along sums of sines, further the louder the music and the
// longer the 80-second cycle has run. Its update sets the lights and material that later scenes inherit.
// All storage is inside the object; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "scene/Scene.h"

#include <cstdint>

class ScriptTextureSet;

class TunnelScene final : public Scene {
  public:
    static constexpr int ringSegments = 16; // quads around a ring; angle index 16 closes it
    static constexpr int outerDepths = 32;  // quads along the outer tube
    static constexpr int innerDepths = 28;  // quads along the inner tube
    static constexpr int arrayCapacity = 10000;

    // The texture set and the display size are accepted like the director passes them, and not used.
    TunnelScene(double duration, ScriptTextureSet *scripts, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    // The texture units of each pass, by the ten-second phase and the mode choice. Public so that the state
    // between the two passes can be examined.
    void setOuterTextureUnits();
    void setInnerTextureUnits();

    // A point divided by the square of its coordinate sum. Where that sum is 0, or the quotient does not fit
    // a float, the normal is (0, 0, 0): the normal array stays enabled after this scene, and no infinity or
    // NaN may reach GL through it.
    static void scaledNormal(const float point[3], float normal[3]);

    GLuint textureA = 0;
    GLuint textureB = 0;
    float angleStep = 0.3926991f;                                // π/8
    float tubePoints[ringSegments + 1][outerDepths + 1][3] = {}; // [a][d]
    float positions[arrayCapacity] = {};
    uint32_t indices[arrayCapacity] = {};
    float normals[arrayCapacity] = {};
    uint8_t colours[arrayCapacity] = {};
    float texCoords[arrayCapacity] = {};
    int indexCount = 0;
    int positionCount = 0;
    int colourCount = 0;
    int texCoordCount = 0;
    Multitexture multitexture;
    uint32_t cycleTime = 0;  // milliseconds since cycleStart
    uint32_t cycleStart = 0; // tick of the current 80-second cycle
    float L = 0.0f;          // level × gain of the latest update
    uint32_t secondsSinceStart = 0;
    uint32_t startTick = 0;
    int pairChoice = 0;
    int modeChoice = -1;

  private:
    struct Phase;
    void buildTubePoints(const uint8_t *waveform, const Phase &phase, bool inner);
    void fillOuterPass();
    void fillInnerPass(double V, double W);
    void appendVertex(const float point[3], const float normal[3], double s, double t,
                      const uint8_t colour[4]);
    void handTexCoords();
    void drawPass();
};
