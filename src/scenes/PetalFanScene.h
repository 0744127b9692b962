// PetalFanScene.h — ring position 15: ten fans of long thin triangles (petals) whose tips sit on the z
// axis, built anew for every fan from the pulse's spin and the loudness, drawn four times under turns about
// the diagonal (1, 1, 1), lit, with one picture sphere-mapped on both texture units and added to the screen.
// The working arrays are part of the object, sized for one fan; a frame allocates nothing. Data members are
// public, in the order of the scene's description, so that tests can set and read them.
#pragma once

#include "render/LoudnessRange.h"
#include "render/Multitexture.h"
#include "render/ScenePulse.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class PetalFanScene final : public Scene {
  public:
    static constexpr int ringCount = 10;
    static constexpr int trianglesBuilt = 121; // the last one only carries the fan's edge on to the next
    static constexpr int trianglesDrawn = 120;
    static constexpr int vertexCount = 3 * trianglesBuilt;

    // width and height are the display size; the scene does not use them.
    PetalFanScene(double duration, float width, float height);

    bool start(TextureLibrary *library) override;
    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;

    GLuint petalTexture = 0;   // on both units, chosen by start
    ScenePulse pulse;          // variant C with k = 0.025; draw reads spin and loudness
    LoudnessRange range;       // since construction, never reset
    int mode = 0;              // texture choice of this run, 0 to 9
    Multitexture multitexture; // glActiveTextureARB, glClientActiveTextureARB
    float petalVertices[vertexCount][3] = {};
    float petalColours[vertexCount][4] = {};
    float petalTexCoords[vertexCount][2] = {};
    uint32_t petalIndices[vertexCount] = {};

  private:
    // The outer edge a fan's petals sweep along, carried from one triangle to the next and from one fan to
    // the next within a pass.
    struct Edge {
        double f, g;
    };

    void setTextureUnit(GLenum unit, GLint environment);
    void drawPass(int i);
    void drawRing(int k, int c, Edge &edge);
    void buildRing(int k, int c, Edge &edge);
};
