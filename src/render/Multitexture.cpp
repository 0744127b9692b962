/*
 * Looks both entry points up by name when the object is made, and puts a do-nothing function in
 * place of one that comes back null.
 */
#include "render/Multitexture.h"

#include "platform/platform.h"

namespace {

void APIENTRY noTextureUnit(GLenum) {}

template <class Proc> Proc fetch(const char *name) {
    if (void *found = platform::glProc(name))
        return reinterpret_cast<Proc>(found);
    return noTextureUnit;
}

} // namespace

Multitexture::Multitexture()
    : activeTexture(fetch<PFNGLACTIVETEXTUREARBPROC>("glActiveTextureARB")),
      clientActiveTexture(fetch<PFNGLCLIENTACTIVETEXTUREARBPROC>("glClientActiveTextureARB")) {}
