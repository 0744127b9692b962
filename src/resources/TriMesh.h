// TriMesh.h — an indexed triangle mesh drawn from client-side arrays, and the steps that build the plug-in's
// deformed spheres: a latitude-longitude sphere, hashed noise along the normals, a sine ripple, and smooth
// normals. The meshes carry no texture coordinates; scenes texture them by coordinate generation.
#pragma once

#include "resources/Vec3.h"

#include <cstdint>
#include <vector>

float intNoise(int n); // a hash of n, from just above -1 to 1

class TriMesh {
  public:
    // Zeroed vertices and normals; indices of the given capacity, to be written.
    void allocate(int vertexCount, int indexCapacity);
    void buildSphere(float radius, int slices, int stacks);
    void displaceByNoise(float amount, int seed);
    void sineDeform(Vec3 amplitude, Vec3 phase, int frequency);
    void computeNormals();
    // Enables texturing and the vertex and normal arrays, and draws; sets no colour, material or binding.
    void draw() const;

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    int vertexCount = 0;
    std::vector<uint16_t> indices;
    int indexCount = 0;
};
