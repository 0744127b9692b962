// MetaballScene.h — six metaballs inside the cube from -1 to 1. Each frame their summed field is sampled on a
// 25 × 25 × 25 grid, the surface where it equals 1 is extracted by marching cubes and drawn as concentric,
// ever larger shells, lit, double-textured and blended additively without depth testing so that the shells
// glow through each other. The level drives the balls' paths, the distance, the size, the tumbling and the
// colour (the level's place between the quietest and loudest level seen so far).
//
// The ring plays it with four shells; the metaball lattice scene keeps a private copy with one shell and
// variant 1, so nothing here is shared between instances. All storage is inside the object (about 13 MB on a
// 64-bit build, 9 MB on 32-bit; make it with new): nothing is allocated per frame.
// Data members are public, in the order of the scene's description, so that tests and the benchmark can
// look at the grid and the arrays the GL is handed.
#pragma once

#include "render/LoudnessRange.h"
#include "render/Multitexture.h"
#include "render/gl.h"
#include "scene/Scene.h"

#include <cstdint>

class MetaballScene final : public Scene {
  public:
    // One sample of the field.
    struct GridPoint {
        float x, y, z;    // position
        float nx, ny, nz; // field gradient pointing outwards (not normalised)
        float value;      // field value; +infinity on a ball centre
    };
    struct Ball {
        float radius, x, y, z;
    };
    // The eight corners of a cell, numbered as in MarchingCubesTables.h.
    struct Cell {
        const GridPoint *corners[8];
    };
    // Where the surface crosses one edge of the cell being polygonised.
    struct EdgePoint {
        float position[3];
        float normal[3];
    };

    static constexpr int maxSamples = 51;     // storage per axis; the scene uses N of them
    static constexpr int arraySize = 80000;   // values in each per-frame array
    static constexpr float isoLevel = 1.0f;   // the surface: field value 1
    static constexpr float shellAlpha = 0.8f; // alpha of every surface vertex

    MetaballScene(double duration, float shellCount, float width, float height, int variant);

    void update(float level, winampVisModule *vis, float gain) override;
    void draw(winampVisModule *vis) override;
    bool start(TextureLibrary *library) override;

    // The surface part of draw: every used cell, i outermost and k innermost, into the per-frame arrays.
    void polygoniseSurface();
    // Appends the triangles of one cell, once per shell.
    void polygoniseCell(const Cell &cell);
    // Writes the crossing of the edge from p to q into edgePoints[edge].
    void interpolateEdge(const GridPoint &p, const GridPoint &q, int edge);
    // The field and normal steps of update: samples every used grid point against the balls as they are.
    void sampleField();

    GLuint textureA = 0; // texture unit 0
    GLuint textureB = 0; // texture unit 1
    Ball balls[6] = {
        {0.12f, 0.0f, 0.0f, 0.4f}, {0.13f, 0.0f, 0.0f, 0.0f}, {0.19f, 0.0f, 0.0f, 0.0f},
        {0.16f, 0.0f, 0.0f, 0.5f}, {0.15f, 0.0f, 0.0f, 0.0f}, {0.18f, 0.0f, 0.0f, 0.0f},
    };
    GridPoint grid[maxSamples][maxSamples][maxSamples] = {}; // [i][j][k]: x from i, y from j, z from k
    Cell cells[maxSamples - 1][maxSamples - 1][maxSamples - 1] = {};
    int N = 25; // samples per axis
    EdgePoint edgePoints[12] = {};
    float positions[arraySize] = {}; // 3 per vertex
    GLuint indices[arraySize] = {};
    float normals[arraySize] = {}; // 3 per vertex, at the same offsets as the positions
    float colours[arraySize] = {}; // 4 per vertex
    int indexCount = 0;
    int positionCount = 0;
    int colourCount = 0;
    int spinDirection = -1;
    float wobble = 0.0f;
    float rotationAngle = 0.0f; // degrees
    float L = 0.0f;             // level × gain × 0.5
    LoudnessRange levelRange;   // of L, since construction
    uint32_t millisecondsSinceStart = 0;
    uint32_t secondsSinceStart = 0;
    uint32_t startTick;
    float shellCount;
    int pairChoice = 0;
    int unit1ModeChoice = -1;
    float width;
    float height;
    int variant; // 1: the lattice scene's copy, which never blends unit 1
    Multitexture multitexture;

  private:
    void moveBalls();
    uint8_t below[maxSamples * maxSamples * maxSamples] = {}; // polygoniseSurface's scratch, N³ used
    void appendVertex(const EdgePoint &point, double growth, const float rgba[4]);
};
