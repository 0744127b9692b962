// TexturedTile.cpp — the calls in the order the tile scenes hand them to GL.
#include "render/TexturedTile.h"

#include "render/InheritedLighting.h"

TexturedTile::TexturedTile(float depth)
    : vertices{{-1.0f, -1.0f, depth}, {1.0f, -1.0f, depth}, {1.0f, 1.0f, depth}, {-1.0f, 1.0f, depth}} {}

// Both units read the same coordinates. GL keeps these pointers rather than copies, so the tile
// must outlive every draw that still uses them.
void TexturedTile::pointArrays(const Multitexture &multitexture) {
    multitexture.clientActiveTexture(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    multitexture.clientActiveTexture(GL_TEXTURE1_ARB);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // This acts on the client-active unit, which is unit 1 by now; unit 0 keeps the switch it had,
    // for instance from resetSceneGL.
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glDisableClientState(GL_NORMAL_ARRAY);
    // The sphere-mapped modes read the current normal once the normal array is off.
    setCurrentNormalAlongZ();
}

void TexturedTile::setColour(const Rgb &rgb, float alpha) {
    for (GLfloat *colour : colours) {
        colour[0] = rgb.r;
        colour[1] = rgb.g;
        colour[2] = rgb.b;
        colour[3] = alpha;
    }
}

// Only the colour pointer is set here, so pointArrays must run first, and again after other code
// has repointed the arrays.
void TexturedTile::draw() {
    glColorPointer(4, GL_FLOAT, 0, colours);
    glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, indices);
}

void setTileUnit(const Multitexture &multitexture, GLenum unit, GLuint texture, const TileUnit &setup) {
    // Everything below applies to this unit, which stays active on return.
    multitexture.activeTexture(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A mode of 0 leaves the unit's earlier mode in place, whether or not generation is switched
    // on below.
    if (setup.generationMode != 0) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GLint(setup.generationMode));
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GLint(setup.generationMode));
    }
    if (setup.generating) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, setup.environment);
}
