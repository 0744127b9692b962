// gl_state.h — the fixed-function state the GL context holds between frames, read back for the checks that
// compare it: the depths of the model-view and projection stacks and of both texture units' stacks, which a
// scene must hand back as it found them; and a broad snapshot of everything a drawing on top of a frame (the
// player's overlay) must leave as it was, so that the scenes after it see the very state they handed on.
// Read only; it changes nothing the scenes see, so a test or the soak may read it after any frame. It does
// not judge: callers compare with what they expect.
#pragma once

#include "render/gl.h"

#include <ostream>
#include <string>
#include <vector>

struct Multitexture;

struct StackDepths {
    GLint modelView = 0, projection = 0, texture0 = 0, texture1 = 0;
    bool operator==(const StackDepths &) const = default;
};

std::ostream &operator<<(std::ostream &out, const StackDepths &depths);

// Reading the texture stacks selects each unit in turn; the unit the scenes left active is selected again.
StackDepths stackDepths(const Multitexture &multitexture);

// One piece of state by its GL name ("GL_BLEND_SRC_RGB", "unit 1 GL_TEXTURE_ENV_MODE", "light 0
// GL_POSITION"), with the values GL reports for it, widened to double without loss (pointers as addresses).
struct GLStateValue {
    std::string name;
    std::vector<double> values;
    bool operator==(const GLStateValue &) const = default;
};

// Capabilities on or off; blending, depth, alpha, stencil and colour-buffer state; the model-view,
// projection and every texture unit's matrix with the stack depths; each texture unit's enables, bindings,
// environment (combiners included), coordinate generation with its planes, its bound 2D texture's filters
// and wrapping, and its current coordinates; the client arrays, every texture unit's included, with their
// pointers, and the buffer bindings; the current colour, normal and raster position; the viewport, scissor
// box and depth range; every light, the light model, both materials and colour tracking; fog, hints, clip
// planes, pixel storage, polygon, line and point state, the draw and read buffers and the list base. The
// active and the client-active texture units are put back as they were.
using GLStateSnapshot = std::vector<GLStateValue>;
GLStateSnapshot snapshotGLState(const Multitexture &multitexture);

// One line for each piece that differs, "name: before → after"; none when the two are equal.
std::vector<std::string> stateDifferences(const GLStateSnapshot &before, const GLStateSnapshot &after);
