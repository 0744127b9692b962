// FaceModel.h — face.3ds: the head with its textured skin material and the two eyes with a plain one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ObjectCount {
    std::string name;
    size_t vertices, faces;
};

// Writes the model to `path` and returns what went into it, object by object, in file order.
std::vector<ObjectCount> writeFaceModel(const std::string &path);
