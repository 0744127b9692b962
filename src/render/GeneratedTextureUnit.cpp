/*
 * Sets up one fixed-function texture unit for generated S and T coordinates.
 */
#include "render/GeneratedTextureUnit.h"

void setGeneratedUnit(const Multitexture &multitexture, GLenum unit, GLuint texture, GLint generationMode,
                      GLint environment) {
    // Must come first: binding, generation and environment calls act on the active unit, while
    // blending and depth testing are context-wide.
    multitexture.activeTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, generationMode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, generationMode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
}
