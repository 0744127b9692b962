// Vec3.h — three floats: the positions and normals of meshes and of the model.
#pragma once

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
