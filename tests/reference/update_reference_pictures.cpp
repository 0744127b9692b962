// tannix_update_reference_pictures — draws every scene of the ring at the reference moments and writes the
// pictures into the folder given, one PNG each, named as the reference test looks for them. It replaces
// nothing by itself: scripts/update-reference-pictures moves the new set into the repository once every
// picture was made, so that a failed run leaves the old references as they were.
#include "picture_files.h"
#include "reference_frames.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tannix_update_reference_pictures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int written = 0;
    for (const SceneEntry &entry : sceneRing()) {
        for (const ReferenceMoment &moment : referenceMoments) {
            const std::vector<uint8_t> picture = renderReferencePicture(entry, moment);
            const std::filesystem::path path = folder / referenceFileName(entry, moment);
            if (picture.empty()) {
                std::fprintf(stderr, "tannix_update_reference_pictures: the plug-in did not start\n");
                return 1;
            }
            if (!writePicture(path, referenceWidth, referenceHeight, picture)) {
                std::fprintf(stderr, "tannix_update_reference_pictures: cannot write %s\n", path.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d pictures of %zu scenes in %s\n", written, sceneRing().size(), folder.c_str());
    return 0;
}
