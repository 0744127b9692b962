// Head.h — the stylised human head and the places of its eyes, in the head's own frame: x to the head's
// left (the viewer's right when it faces the viewer), y up, z out of the face. In head units: about 1.0
// wide, 1.6 from nose to back and 1.3 tall with a short neck, centred on the origin; FaceModel scales the
// head and its eyes to the file's size.
#pragma once

#include "model/Mesh.h"

struct HeadModel {
    Mesh head;          // closed, counter-clockwise outside, planar front-view texture coordinates
    Vec3 eyeCentres[2]; // right eye (x < 0) then left eye
    float eyeRadius;
};

HeadModel buildHead();
