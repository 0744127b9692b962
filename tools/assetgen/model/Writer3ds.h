// Writer3ds.h — encodes meshes and materials as a 3D Studio file (version 3, little-endian chunks).
#pragma once

#include "model/Mesh.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Material3ds {
    std::string name;
    std::array<uint8_t, 3> diffuse;
    std::string textureFile; // empty: a plain colour
};

struct Object3ds {
    std::string name;
    Mesh mesh; // in the file's axes: z up
    std::string material;
};

struct File3ds {
    std::vector<Material3ds> materials;
    std::vector<Object3ds> objects;
};

// The whole file. Throws std::length_error when a mesh has more vertices or faces than 16 bits can count.
std::vector<uint8_t> encode3ds(const File3ds &file);
