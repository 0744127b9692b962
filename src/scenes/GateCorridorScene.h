// GateCorridorScene.h — ring position 16: seventeen gates, each a lower and an upper plank with a slanted
// lip, fly one after another down a corridor towards the camera and jump back to the far end once past it.
// Loud music speeds them up, opens the jaws, thickens the planks and spreads the gates apart; every two
// seconds they swing to a new sideways place along a cosine. All storage is inside the object, the gate being
// drawn included; a frame allocates nothing.
#pragma once

#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class ScriptTextureSet;
class SphereMeshSet;

class GateCorridorScene final : public Scene {
  public:
    static constexpr int gateCount = 17;
    static constexpr int gateVertices = 16; // four quads: lower plank and lip, upper plank and lip
    static constexpr float farEnd = -60.0f; // where a gate goes once it has passed the camera

    // The texture set, the sphere meshes and the display size are accepted as the director passes them, and
    // not used.
    GateCorridorScene(double duration, ScriptTextureSet *scripts, SphereMeshSet *meshes, float width,
                      float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint sphereTexture = 0;  // unit 0, sphere-mapped
    GLuint plankTexture = 0;   // unit 1, laid flat on every plank
    ScenePulse pulse;          // variant C, k = 0.04; draw reads loudness and seconds
    int mode = 0;              // the texture pair of this run, 0 to 9
    float gateDepth[20] = {};  // travel of each gate along z; the first gateCount are used; never reset
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB

    // The gate being drawn; GL's array pointers keep pointing here after the draw.
    float gatePositions[gateVertices * 3] = {};
    float gateColours[gateVertices * 4] = {};
    float gateTexCoords[gateVertices * 2] = {};
    uint32_t gateIndices[gateVertices] = {};

  private:
    void setTextureUnits();
    void moveGate(int m, double L);
    void shapeGate(int m, double L);
};
