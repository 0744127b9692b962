// GeneratedTextureUnit.h — one texture unit set up the way several scenes set both of theirs: the picture
// bound, texturing, S and T generation and blending on, depth testing off, one generation mode for S and T
// and one environment. The calls go in that order, the order later scenes inherit the state in; the unit
// stays active. Scenes that set a unit in another order or leave generation off keep their own steps.
#pragma once

#include "render/Multitexture.h"
#include "render/gl.h"

void setGeneratedUnit(const Multitexture &multitexture, GLenum unit, GLuint texture, GLint generationMode,
                      GLint environment);
