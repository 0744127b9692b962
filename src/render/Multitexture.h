// Multitexture.h — the two multitexture entry points, fetched at run time by each object that uses them and
// kept in a field of that object. A driver without them (the bare software renderer of old Windows) gets
// stand-ins that do nothing, so the plug-in draws with one texture unit instead of calling through null.
#pragma once

#include "render/gl.h"

struct Multitexture {
    Multitexture();

    PFNGLACTIVETEXTUREARBPROC activeTexture;             // glActiveTextureARB
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture; // glClientActiveTextureARB
};
