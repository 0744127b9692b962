// FaceModel.cpp — puts the head and eyes into the file's axes and writes face.3ds.
// The file is z-up; the plug-in turns (x, y, z) into (x, z, -y) and its model scene looks at the model from
// far down the negative z axis. So the face looks along the file's +y (the plug-in's -z, towards that
// camera) and the top of the head is the file's +z (the plug-in's +y, up on the screen).
#include "model/FaceModel.h"

#include "model/Eyes.h"
#include "model/Head.h"
#include "model/Writer3ds.h"

#include <fstream>
#include <stdexcept>

namespace {

// Head frame (x left, y up, z forward) to file axes. A proper rotation (determinant +1), so the faces keep
// their outward, counter-clockwise winding.
Mesh toFileAxes(Mesh mesh) {
    for (Vec3 &v : mesh.vertices) {
        v = {-v.x, v.z, v.y};
    }
    return mesh;
}

} // namespace

std::vector<ObjectCount> writeFaceModel(const std::string &path) {
    HeadModel head = buildHead();
    File3ds file;
    file.materials = {{"Skin", {230, 190, 160}, "Pelagor5.jpg"}, {"Eye", {60, 140, 255}, ""}};
    file.objects = {{"Head", toFileAxes(head.head), "Skin"},
                    {"EyeRight", toFileAxes(buildEye(head.eyeCentres[0], head.eyeRadius)), "Eye"},
                    {"EyeLeft", toFileAxes(buildEye(head.eyeCentres[1], head.eyeRadius)), "Eye"}};

    std::vector<uint8_t> bytes = encode3ds(file);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
    std::vector<ObjectCount> counts;
    for (const Object3ds &object : file.objects) {
        counts.push_back({object.name, object.mesh.vertices.size(), object.mesh.faces.size()});
    }
    return counts;
}
