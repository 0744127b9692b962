// gl_state.cpp — glGet queries only; the active texture unit is the one piece of state touched, and it is put
// back, so that reading between frames cannot hide or cause a fault in the next frame.
#include "gl_state.h"

#include "render/Multitexture.h"

std::ostream &operator<<(std::ostream &out, const StackDepths &d) {
    return out << "model-view " << d.modelView << ", projection " << d.projection << ", texture units "
               << d.texture0 << " and " << d.texture1;
}

StackDepths stackDepths(const Multitexture &multitexture) {
    StackDepths d;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.modelView);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.projection);
    GLint active = GL_TEXTURE0_ARB;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    multitexture.activeTexture(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture0);
    multitexture.activeTexture(GL_TEXTURE1_ARB);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.texture1);
    multitexture.activeTexture(GLenum(active));
    return d;
}
