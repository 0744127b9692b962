// Model3ds.h — the polygon model read from a 3D Studio file: its objects (vertices, faces, texture
// coordinates, material link, smooth normals) and its materials (name, texture file name, colour), in file
// order. Loader3ds fills it; the model owns every array. Textures a material names are not loaded: the model
// carries only their file names.
//
// What the loader guarantees to whoever draws the model, whatever the file held:
//   - vertexCount == vertices.size() == normals.size(), faceCount == faces.size(),
//     texCoordCount == texCoords.size(), objectCount == objects.size(), materialCount == materials.size();
//   - every vertexIndex of a face is below vertexCount;
//   - texCoords is either empty (the object has no coordinates) or holds at least vertexCount entries, so a
//     face corner's vertex index always indexes it;
//   - every name is zero-terminated within its array.
#pragma once

#include "resources/Vec3.h"

#include <cstdint>
#include <vector>

// One triangle: three indices into its object's vertices, normals and texCoords alike.
struct Face3ds {
    int vertexIndex[3] = {0, 0, 0};
};

// A texture coordinate, as stored in the file.
struct TexCoord3ds {
    float u = 0.0f, v = 0.0f;
};

struct Material3ds {
    char name[255] = {};
    char textureFile[255] = {}; // empty when the material has no texture map
    uint8_t colour[3] = {};     // diffuse R, G, B
};

struct Object3ds {
    int vertexCount = 0;
    int faceCount = 0;
    int texCoordCount = 0;
    int materialId = 0; // index into materials; -1 when its material group names no known material
    bool hasTexture = false;
    char name[255] = {};
    std::vector<Vec3> vertices; // in the system's axes: the file's (x, y, z) is (x, z, -y)
    std::vector<Vec3> normals;  // unit length; zero for a vertex no face uses
    std::vector<TexCoord3ds> texCoords;
    std::vector<Face3ds> faces;
};

struct Model3ds {
    int objectCount = 0;
    int materialCount = 0;
    std::vector<Material3ds> materials;
    std::vector<Object3ds> objects;
};
