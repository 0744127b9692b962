// FaceModel.cpp — puts the head and eyes into the file's axes and size and writes face.3ds.
// The file is z-up; the plug-in turns (x, y, z) into (x, z, -y) and its model scene looks at the model from
// far down the negative z axis. So the face looks along the file's +y (the plug-in's -z, towards that
// camera) and the top of the head is the file's +z (the plug-in's +y, up on the screen).
// The size is the model scene's too: its camera stands 100 units from the origin with a 45-degree field of
// view, so the frame is some 83 units tall there, and the head (with its neck) is made about 52 units tall
// and 64 from nose to back, so that it fills most of the frame as it tumbles and its ten shells, which
// coincide in silence, spread out from there with the music. Centred on the origin it turns about, half of
// it always lies beyond the scene's far plane, 100 units away; the half towards the camera shows the whole
// outline.
#include "model/FaceModel.h"

#include "model/Eyes.h"
#include "model/Head.h"
#include "model/Writer3ds.h"

#include <fstream>
#include <stdexcept>

namespace {

// Head units (the head about 1.3 tall) to file units.
const float fileScale = 40.0f;

// Head frame (x left, y up, z forward) to file axes and size. A proper rotation (determinant +1) and a
// uniform scale, so the faces keep their outward, counter-clockwise winding.
Mesh toFileAxes(Mesh mesh) {
    for (Vec3 &v : mesh.vertices) {
        v = Vec3{-v.x, v.z, v.y} * fileScale;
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
