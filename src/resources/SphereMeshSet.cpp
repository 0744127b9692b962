// SphereMeshSet.cpp — each mesh's steps in the order they run. The spiky blob keeps the normals of the plain
// sphere: lit as a smooth ball, it looks spiky only in outline, which is the look the scenes want.
#include "resources/SphereMeshSet.h"

SphereMeshSet::SphereMeshSet() {
    TriMesh &spikyBlob = meshes[0];
    spikyBlob.buildSphere(1.0f, 32, 32);
    spikyBlob.displaceByNoise(0.7f, 64);

    TriMesh &rippledBall = meshes[1];
    rippledBall.buildSphere(1.0f, 32, 32);
    rippledBall.displaceByNoise(0.05f, 2131);
    rippledBall.sineDeform({0.2f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 7);
    rippledBall.computeNormals();

    TriMesh &smallRippledBall = meshes[2];
    smallRippledBall.buildSphere(0.2f, 64, 64);
    smallRippledBall.displaceByNoise(0.002f, 2131);
    smallRippledBall.sineDeform({0.2f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 7);
    smallRippledBall.computeNormals();

    TriMesh &smallTwistedBall = meshes[3];
    smallTwistedBall.buildSphere(0.1f, 64, 64);
    smallTwistedBall.sineDeform({0.5f, 0.3f, 0.2f}, {0.0f, 0.0f, 0.0f}, 17);
    smallTwistedBall.computeNormals();
}
