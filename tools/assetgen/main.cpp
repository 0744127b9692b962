// assetgen — writes the plug-in's resource folder: Pelagor1.jpg … Pelagor23.jpg and face.3ds.
//
//   assetgen <output folder> <manifest file>
//
// The manifest, kept outside the resource folder, lists each object of face.3ds with its vertex and face
// counts, so that tests can hold an independent reader of the model against what was written. The output is
// the same, byte for byte, on every run: nothing depends on the clock, the machine or the C library's rand.
#include "JpegFile.h"
#include "model/FaceModel.h"
#include "pictures/Pictures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: assetgen <output folder> <manifest file>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (int i = 0; i < 23; ++i) {
            Image image(pictures[i].width, pictures[i].height);
            paintPicture(pictures[i], image);
            writeJpeg((folder / ("Pelagor" + std::to_string(i + 1) + ".jpg")).string(), image);
        }
        std::ofstream manifest(argv[2]);
        manifest << "# face.3ds: object, vertices, faces, in file order\n";
        for (const ObjectCount &object : writeFaceModel((folder / "face.3ds").string())) {
            manifest << object.name << ' ' << object.vertices << ' ' << object.faces << '\n';
        }
        if (!manifest.flush()) {
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
