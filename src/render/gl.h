// gl.h — OpenGL 1.1, its extension declarations and GLU for portable code. The MinGW headers stand on their
// own, so no Windows header comes in through here.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
