// Writer3ds.cpp — the 3D Studio chunk tree, written the way the common exporters lay it out, including the
// chunks a reader has to pass over: the mesh version at the start of the editor data, material colours
// other than the diffuse one, the master scale, each mesh's local axes (0x4160), the smoothing groups after
// the material group inside the face list, and keyframer data closing the file with one node per object.
// Every chunk's length is patched in when the chunk closes, so nesting is right by construction.
// Not written: lights, cameras, animation beyond one still key, and float colours.
#include "model/Writer3ds.h"

#include <cstring>
#include <stdexcept>

namespace {

enum : uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kColour24 = 0x0011,
    kPercent = 0x0030,
    kMasterScale = 0x0100,
    kEditor = 0x3D3D,
    kMeshVersion = 0x3D3E,
    kObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertices = 0x4110,
    kFaces = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kSmoothing = 0x4150,
    kMeshMatrix = 0x4160,
    kMaterialName = 0xA000,
    kAmbient = 0xA010,
    kDiffuse = 0xA020,
    kSpecular = 0xA030,
    kShininess = 0xA040,
    kShading = 0xA100,
    kTextureMap = 0xA200,
    kMapFile = 0xA300,
    kMapTiling = 0xA351,
    kMaterial = 0xAFFF,
    kKeyframer = 0xB000,
    kObjectNode = 0xB002,
    kSegment = 0xB008,
    kCurrentFrame = 0xB009,
    kKeyframerHeader = 0xB00A,
    kNodeHeader = 0xB010,
    kPivot = 0xB013,
    kPositionTrack = 0xB020,
    kRotationTrack = 0xB021,
    kScaleTrack = 0xB022,
    kNodeId = 0xB030,
};

const uint32_t kFileVersion = 3;
const uint16_t kEdgesVisible = 0x0007; // face flags: all three edges drawn, as exporters set them

class ChunkWriter {
  public:
    void begin(uint16_t id) {
        u16(id);
        open.push_back(bytes.size());
        u32(0); // patched by end()
    }
    void end() {
        size_t at = open.back();
        open.pop_back();
        auto length = static_cast<uint32_t>(bytes.size() - at + 2);
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(length >> (8 * i));
        }
    }
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void text(const std::string &s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        u8(0);
    }
    std::vector<uint8_t> finish() { return std::move(bytes); }

  private:
    std::vector<uint8_t> bytes;
    std::vector<size_t> open;
};

uint16_t count16(size_t n, const std::string &what) {
    if (n > 0xFFFF) {
        throw std::length_error(what + " does not fit a 3DS count");
    }
    return static_cast<uint16_t>(n);
}

void colourChunk(ChunkWriter &w, uint16_t id, std::array<uint8_t, 3> rgb) {
    w.begin(id);
    w.begin(kColour24);
    for (uint8_t c : rgb) {
        w.u8(c);
    }
    w.end();
    w.end();
}

void percentChunk(ChunkWriter &w, uint16_t id, uint16_t percent) {
    w.begin(id);
    w.begin(kPercent);
    w.u16(percent);
    w.end();
    w.end();
}

void writeMaterial(ChunkWriter &w, const Material3ds &m) {
    w.begin(kMaterial);
    w.begin(kMaterialName);
    w.text(m.name);
    w.end();
    colourChunk(w, kAmbient,
                {static_cast<uint8_t>(m.diffuse[0] / 4), static_cast<uint8_t>(m.diffuse[1] / 4),
                 static_cast<uint8_t>(m.diffuse[2] / 4)});
    colourChunk(w, kDiffuse, m.diffuse);
    colourChunk(w, kSpecular, {229, 229, 229});
    percentChunk(w, kShininess, 40);
    w.begin(kShading);
    w.u16(3); // Phong
    w.end();
    if (!m.textureFile.empty()) {
        w.begin(kTextureMap);
        w.begin(kPercent);
        w.u16(100);
        w.end();
        w.begin(kMapFile);
        w.text(m.textureFile);
        w.end();
        w.begin(kMapTiling);
        w.u16(0);
        w.end();
        w.end();
    }
    w.end();
}

void writeFaces(ChunkWriter &w, const Object3ds &object) {
    const std::vector<Triangle> &faces = object.mesh.faces;
    const uint16_t count = count16(faces.size(), object.name + "'s faces");
    w.begin(kFaces);
    w.u16(count);
    for (const Triangle &t : faces) {
        w.u16(static_cast<uint16_t>(t.a));
        w.u16(static_cast<uint16_t>(t.b));
        w.u16(static_cast<uint16_t>(t.c));
        w.u16(kEdgesVisible);
    }
    w.begin(kFaceMaterial);
    w.text(object.material);
    w.u16(count);
    for (uint16_t i = 0; i < count; ++i) {
        w.u16(i);
    }
    w.end();
    w.begin(kSmoothing);
    for (uint16_t i = 0; i < count; ++i) {
        w.u32(1); // one smoothing group: the whole surface is smooth
    }
    w.end();
    w.end();
}

void writeObject(ChunkWriter &w, const Object3ds &object) {
    const Mesh &mesh = object.mesh;
    count16(mesh.vertices.size(), object.name + "'s vertices");
    w.begin(kObject);
    w.text(object.name);
    w.begin(kTriangleMesh);
    w.begin(kVertices);
    w.u16(static_cast<uint16_t>(mesh.vertices.size()));
    for (const Vec3 &v : mesh.vertices) {
        w.f32(v.x);
        w.f32(v.y);
        w.f32(v.z);
    }
    w.end();
    if (!mesh.texCoords.empty()) {
        w.begin(kTexCoords);
        w.u16(count16(mesh.texCoords.size(), object.name + "'s texture coordinates"));
        for (const TexCoord &t : mesh.texCoords) {
            w.f32(t.u);
            w.f32(t.v);
        }
        w.end();
    }
    w.begin(kMeshMatrix); // the object's local axes: the identity, at the origin
    const float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (float f : axes) {
        w.f32(f);
    }
    w.end();
    writeFaces(w, object);
    w.end();
    w.end();
}

// A track with a single key at frame 0: flags, eight unused bytes, the key count, then frame and spline
// flags.
void beginTrack(ChunkWriter &w, uint16_t id) {
    w.begin(id);
    w.u16(0);
    w.u32(0);
    w.u32(0);
    w.u32(1);
    w.u32(0);
    w.u16(0);
}

void writeObjectNode(ChunkWriter &w, const Object3ds &object, uint16_t id) {
    w.begin(kObjectNode);
    w.begin(kNodeId);
    w.u16(id);
    w.end();
    w.begin(kNodeHeader);
    w.text(object.name);
    w.u16(0);
    w.u16(0);
    w.u16(0xFFFF); // no parent
    w.end();
    w.begin(kPivot);
    w.f32(0);
    w.f32(0);
    w.f32(0);
    w.end();
    beginTrack(w, kPositionTrack);
    w.f32(0);
    w.f32(0);
    w.f32(0);
    w.end();
    beginTrack(w, kRotationTrack);
    w.f32(0); // angle, then the axis
    w.f32(0);
    w.f32(0);
    w.f32(1);
    w.end();
    beginTrack(w, kScaleTrack);
    w.f32(1);
    w.f32(1);
    w.f32(1);
    w.end();
    w.end();
}

void writeKeyframer(ChunkWriter &w, const File3ds &file) {
    w.begin(kKeyframer);
    w.begin(kKeyframerHeader);
    w.u16(5); // revision
    w.text("");
    w.u32(100); // animation length in frames
    w.end();
    w.begin(kSegment);
    w.u32(0);
    w.u32(100);
    w.end();
    w.begin(kCurrentFrame);
    w.u32(0);
    w.end();
    for (size_t i = 0; i < file.objects.size(); ++i) {
        writeObjectNode(w, file.objects[i], static_cast<uint16_t>(i));
    }
    w.end();
}

} // namespace

std::vector<uint8_t> encode3ds(const File3ds &file) {
    ChunkWriter w;
    w.begin(kMain);
    w.begin(kVersion);
    w.u32(kFileVersion);
    w.end();
    w.begin(kEditor);
    w.begin(kMeshVersion);
    w.u32(kFileVersion);
    w.end();
    for (const Material3ds &m : file.materials) {
        writeMaterial(w, m);
    }
    w.begin(kMasterScale);
    w.f32(1.0f);
    w.end();
    for (const Object3ds &object : file.objects) {
        writeObject(w, object);
    }
    w.end();
    writeKeyframer(w, file);
    w.end();
    return w.finish();
}
