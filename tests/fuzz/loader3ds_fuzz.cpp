// loader3ds_fuzz.cpp — libFuzzer target for the 3DS loader: any bytes must be read without leaving them (the
// sanitizers watch the reads) and must leave a model that the drawing code can index safely.
#include "resources/Loader3ds.h"

#include <cstdlib>
#include <cstring>

namespace {

bool terminated(const char (&name)[255]) { return std::memchr(name, 0, sizeof name) != nullptr; }

bool safeToDraw(const Object3ds &o) {
    if (!terminated(o.name) || o.vertexCount != int(o.vertices.size()) ||
        o.vertexCount != int(o.normals.size()) || o.faceCount != int(o.faces.size()) ||
        o.texCoordCount != int(o.texCoords.size()))
        return false;
    if (!o.texCoords.empty() && o.texCoords.size() < o.vertices.size())
        return false;
    for (const Face3ds &face : o.faces)
        for (int index : face.vertexIndex)
            if (index < 0 || index >= o.vertexCount)
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Model3ds model;
    read3ds({data, size}, model);
    if (model.objectCount != int(model.objects.size()) || model.materialCount != int(model.materials.size()))
        std::abort();
    for (const Material3ds &m : model.materials)
        if (!terminated(m.name) || !terminated(m.textureFile))
            std::abort();
    for (const Object3ds &o : model.objects)
        if (!safeToDraw(o))
            std::abort();
    return 0;
}
