// LevelCube.h — a cube drawn from vertex arrays with two textures at once: it swells with the level it was
// last given, and its colour tells where that level lies within the range of levels it has seen so far. The
// cube keeps its geometry in fixed arrays, so drawing allocates nothing. It leaves behind, on purpose, the
// state later scenes inherit: light 0 and the material set (though switched off), both texture units' modes,
// unit 1 active and the vertex, normal, colour and texture-coordinate arrays enabled. Every array it points
// GL at lives in the object, so a later draw that reads a pointer the cube set reads live data.
#pragma once

#include "render/LoudnessRange.h"
#include "render/Multitexture.h"
#include "render/gl.h"

#include <cstdint>

class LevelCube {
  public:
    static constexpr int vertexCount = 24; // four corners of each of the six faces

    // Corners of the cube from −1 to +1, four per face: +z, −z, +y, −y, +x, −x. Public because the box fan
    // scene builds its boxes on the same corners.
    static constexpr float cubeCorners[vertexCount][3] = {
        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},  // +z
        {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, // −z
        {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  // +y
        {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, // −y
        {1, -1, -1},  {1, 1, -1},  {1, 1, 1},  {1, -1, 1},  // +x
        {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, // −x
    };

    // Texture corners of each vertex: draw turns 0 into the offset and 1 into the offset plus the span.
    static constexpr float textureCorners[vertexCount][2] = {
        {0, 0}, {1, 0}, {1, 1}, {0, 1}, // +z
        {1, 0}, {1, 1}, {0, 1}, {0, 0}, // −z
        {0, 1}, {0, 0}, {1, 0}, {1, 1}, // +y
        {1, 1}, {0, 1}, {0, 0}, {1, 0}, // −y
        {1, 0}, {1, 1}, {0, 1}, {0, 0}, // +x
        {0, 0}, {1, 0}, {1, 1}, {0, 1}, // −x
    };

    // Fills the arrays and fetches the multitexture entry points; needs a current GL context.
    LevelCube();

    // From the owning scene's start: both units' coordinate arrays and textures on, and the next texture mode
    // of the 38-start cycle (the first 20 starts of a cycle blend, the other 18 use a decal).
    void prepare();
    // Takes a level into the range seen so far and recolours the cube by its band.
    void setLevel(float v);
    // Draws the cube at the current model-view matrix, which it leaves turned by angle. Half-edges are
    // (1 + level / 30) × scale; texture coordinates run from texOffset to texOffset + texSpan.
    void draw(float texSpan, float texOffset, const GLuint textures[2], float scale, float angle);

    Multitexture multitexture;            // glClientActiveTextureARB, glActiveTextureARB
    float positions[vertexCount][3];      // rebuilt by every draw
    uint32_t indices[vertexCount];        // 0 to 23 in order
    float normals[vertexCount][3];        // face normals of length 0.5
    float colours[vertexCount][4];        // set by setLevel
    float level = 0.0f;                   // last value given to setLevel
    LoudnessRange range;                  // every value setLevel has seen
    int startCount = 0;                   // prepare calls, 0 to 37, wrapping
    float texCoords[vertexCount][2] = {}; // both units' coordinates, rebuilt by every draw
};
