// SphereMeshSet.h — the four deformed spheres several scenes draw, indices 0 to 3: spiky blob, rippled ball,
// small rippled ball, small twisted ball. Built once at start-up; they never change afterwards.
#pragma once

#include "resources/TriMesh.h"

#include <array>
#include <cstddef>

class SphereMeshSet {
  public:
    static constexpr int count = 4;

    SphereMeshSet();

    const TriMesh &mesh(int index) const { return meshes[size_t(index)]; }

  private:
    std::array<TriMesh, count> meshes;
};
