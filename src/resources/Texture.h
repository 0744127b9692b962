// Texture.h — one GL texture made from an image in memory, owned: destroying the object deletes the texture.
#pragma once

#include "render/gl.h"

#include <cstdint>
#include <utility>
#include <vector>

struct TextureImage {
    int width = 0;
    int height = 0;
    GLenum format = GL_RGB;      // three bytes per pixel, rows packed
    std::vector<uint8_t> pixels; // width × height × 3, row 0 at t = 0
};

class Texture {
  public:
    // Uploads the image and leaves the new texture bound; with mipmap, GLU builds the whole chain.
    Texture(const TextureImage &image, bool mipmap);
    ~Texture();
    Texture(Texture &&other) noexcept : name(std::exchange(other.name, 0)) {}
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;
    Texture &operator=(Texture &&) = delete;

    void bind() const;

    GLuint name = 0;
};
