// drawRibbon.h — a polyline turned into a textured band of quads that faces a given eye point: at each
// point the band spreads sideways, perpendicular both to the line and to the direction of the eye.
//
// One glBegin(GL_QUADS) … glEnd with texture coordinates and vertices, nothing else: texture, colour,
// blending and depth are the caller's. Across the band s runs from 0 on one edge to 1 on the other, along
// it t runs from 0 at the first point to 1 at the last. A point's side comes from the segment that ends
// there (the first point's from the first segment), with no mitring at bends. No state between calls.
#pragma once

#include "resources/Vec3.h"

// Fewer than two points: an empty glBegin/glEnd pair.
void drawRibbon(const Vec3 *points, int count, float halfWidth, const Vec3 &eye);
