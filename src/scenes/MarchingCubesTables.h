// MarchingCubesTables.h — the marching-cubes case tables and the cell numbering they are written for.
// Constant data only; the metaball scene does the polygonising.
//
// Corners of cell [i][j][k], as grid samples:
//   0 [i][j][k]    1 [i+1][j][k]    2 [i+1][j][k+1]    3 [i][j][k+1]
//   4 [i][j+1][k]  5 [i+1][j+1][k]  6 [i+1][j+1][k+1]  7 [i][j+1][k+1]
// The case of a cell has bit c set when corner c lies below the iso level.
#pragma once

#include <cstdint>

namespace marchingCubes {

// Start and end corner of each of the twelve cell edges.
inline constexpr int edgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                           {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Per case, bit e set when edge e is cut by the surface.
extern const uint16_t edgeTable[256];

// Per case, up to five triangles as triples of edge numbers, in drawing order, ended by -1.
extern const int8_t triangleTable[256][16];

} // namespace marchingCubes
