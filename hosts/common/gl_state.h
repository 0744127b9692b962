// gl_state.h — the fixed-function state a scene must hand back as it found it: the depths of the model-view
// and projection stacks and of both texture units' stacks. Read only; it changes nothing the scenes see, so
// a test or the soak may read it after any frame. It does not judge: callers compare with what they expect.
#pragma once

#include "render/gl.h"

#include <ostream>

struct Multitexture;

struct StackDepths {
    GLint modelView = 0, projection = 0, texture0 = 0, texture1 = 0;
    bool operator==(const StackDepths &) const = default;
};

std::ostream &operator<<(std::ostream &out, const StackDepths &depths);

// Reading the texture stacks selects each unit in turn; the unit the scenes left active is selected again.
StackDepths stackDepths(const Multitexture &multitexture);
