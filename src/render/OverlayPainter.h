// OverlayPainter.h — textured layers that fill the whole view whatever the scene's camera: a cube seen from
// inside through a very wide lens, the texture mirrored into the four quadrants, and a rippling grid.
//
// Each operation pushes a projection and a modelview matrix of its own, draws in immediate mode with depth
// writes off, turns depth writes back on and pops both matrices, leaving GL_MODELVIEW selected; so a scene
// may call it any number of times between its own drawing. The painter sets no texture, environment,
// blending, colour or lighting: those are the scene's. Texture coordinates go to unit 0 only.
#pragma once

struct OverlayPainter {
    // The cube turns by 32 t degrees about x, then 67 t degrees about y.
    void spinningCubeOverlay(float t) const;
    // The quadrants turn by angle degrees about the view axis.
    void mirrorQuadrantsOverlay(float angle) const;
    // t moves the ripple; at t = 0 the grid is already rippled.
    void warpedGridOverlay(float t) const;
};
