// Eyes.h — an eyeball: a closed sphere looking along +z of the head's frame, with the cornea bulging out.
#pragma once

#include "model/Mesh.h"

Mesh buildEye(Vec3 centre, float radius);
