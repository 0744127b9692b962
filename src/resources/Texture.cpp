/*
 * Turns an image in memory into a GL texture the object owns, from upload through binding to
 * deletion, all needing a current GL context.
 */
#include "resources/Texture.h"

Texture::Texture(const TextureImage &image, bool mipmap) {
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter expects mipmaps, so a texture with only level 0 would be
    // incomplete without GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The image's format doubles as the component count, as the old GL interfaces allow.
    if (mipmap)
        gluBuild2DMipmaps(GL_TEXTURE_2D, GLint(image.format), image.width, image.height, image.format,
                          GL_UNSIGNED_BYTE, image.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(image.format), image.width, image.height, 0, image.format,
                     GL_UNSIGNED_BYTE, image.pixels.data());
}

Texture::~Texture() {
    // The move constructor leaves 0 in its source, so only the new owner deletes the texture.
    if (name != 0)
        glDeleteTextures(1, &name);
}

void Texture::bind() const { glBindTexture(GL_TEXTURE_2D, name); }
