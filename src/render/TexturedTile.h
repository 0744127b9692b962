// TexturedTile.h — the small textured square the tile scenes draw thousands of times a frame: four corners at
// ±1 in x and y on one depth, texture coordinates from (0, 0) to (1, 1), one RGBA colour on all four
// corners, drawn as one indexed quad from client arrays. Also the texture-unit set-up those scenes choose
// their looks with.
//
// The arrays live in the object, not on the stack of a draw: GL keeps the pointers after the draw, and a
// later scene that draws with an array enabled but not re-pointed must still find live data there. The
// normal array is switched off before the tile draws, since the tile has no normals of its own and whatever
// an earlier scene left the normal pointer on may since have been freed. The tiles then take the current
// normal, which sphere-map coordinate generation reads; after another scene's array draws it is undefined,
// so it is set to GL's initial (0, 0, 1) and a tile looks the same whichever scene came before. Matrices,
// texture binding and blending are the caller's.
#pragma once

#include "render/Multitexture.h"
#include "render/PastelHues.h"
#include "render/gl.h"

struct TexturedTile {
    explicit TexturedTile(float depth);

    // Both client units' texture-coordinate arrays on the tile's coordinates; the vertex, colour and
    // texture-coordinate arrays on (the last on the client-active unit, unit 1); the vertex array on the
    // tile's corners; then the normal array off and the current normal (0, 0, 1).
    void pointArrays(const Multitexture &multitexture);
    void setColour(const Rgb &rgb, float alpha);
    // The colour array on the tile's colours, then one glDrawElements of the quad.
    void draw();

    GLfloat vertices[4][3];
    GLfloat texCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    GLuint indices[4] = {0, 1, 2, 3};
    GLfloat colours[4][4] = {};
};

// How one texture unit is set for the tiles. A generation mode of 0 leaves the unit's mode as it is.
struct TileUnit {
    GLenum generationMode; // set on S and T when not 0
    bool generating;       // S and T generation on, else the tile's coordinates are used
    GLint environment;
};

// Makes the unit active, enables GL_TEXTURE_2D on it, binds the texture, then sets generation and the
// environment; the unit stays active.
void setTileUnit(const Multitexture &multitexture, GLenum unit, GLuint texture, const TileUnit &setup);
