// Multitexture.h — the two multitexture entry points, fetched at run time by each object that uses them and
// kept in a field of that object. A driver without them (the bare software renderer of old Windows) gets
// stand-ins that do nothing, so the plug-in draws with one texture unit instead of calling through null.
// Beside them, for code that selects units on state it hands back: a guard that puts the active and the
// client-active unit back as it found them, and the one-value integer query it reads them with.
#pragma once

#include "render/gl.h"

struct Multitexture {
    Multitexture();

    PFNGLACTIVETEXTUREARBPROC activeTexture;             // glActiveTextureARB
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture; // glClientActiveTextureARB
};

// One integer of GL state (GL_MAX_TEXTURE_UNITS, a stack depth).
inline GLint integerState(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Reads the active, then the client-active texture unit when made; selects them again, in that order, when
// gone.
class TextureUnitsKept {
  public:
    explicit TextureUnitsKept(const Multitexture &multitexture)
        : multitexture(multitexture), active(integerState(GL_ACTIVE_TEXTURE)),
          clientActive(integerState(GL_CLIENT_ACTIVE_TEXTURE)) {}
    ~TextureUnitsKept() {
        multitexture.activeTexture(GLenum(active));
        multitexture.clientActiveTexture(GLenum(clientActive));
    }
    TextureUnitsKept(const TextureUnitsKept &) = delete;
    TextureUnitsKept &operator=(const TextureUnitsKept &) = delete;

  private:
    const Multitexture &multitexture;
    GLint active, clientActive;
};
