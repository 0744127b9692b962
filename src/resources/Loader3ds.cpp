// Loader3ds.cpp — walks the chunk tree of a 3D Studio file and fills a Model3ds, then gives every object
// smooth vertex normals.
//
// The walk. Every chunk starts with a 6-byte little-endian header: a 16-bit id and a 32-bit length that
// includes the header. A chunk is walked child by child; each handler consumes only what it understands, and
// the walk counts the bytes actually consumed, not the lengths. So whatever a handler leaves unread inside a
// chunk is met by the enclosing walk as its next chunk: the material group (0x4130) and smoothing group
// (0x4150) that end a face list (0x4120) are read as if they were siblings of the face list within the
// triangle mesh (0x4100). Exporters write the groups there, so the material links depend on this walk.
//
// Read: objects (name, vertices, faces, texture coordinates, the material named by the object's material
// group) and materials (name, diffuse colour, texture file name). Not read: the per-face material
// assignment (the last material group met links the whole object), smoothing groups, lights, cameras,
// keyframer data, and the pictures a texture file name points to.
// Material links follow the file order: a group links the first material of that name read before it; when
// materials were read but none has that name, materialId is -1; with no material group, or no material read
// before the group, it stays 0. hasTexture is set by a linked material with a texture file name and never
// cleared.
// A chunk met twice in one object or material (a second vertex list, a second name) replaces the first.
//
// Damaged files. The loader reads only inside the bytes it was given and its own arrays, and always ends:
// every step of a walk consumes at least a chunk header or ends that walk, and nesting is followed at most
// 32 chunks deep, which also bounds the recursion. Each fault is mended by one rule and the model keeps
// everything read soundly before and after it; read3ds reports the first fault, and import succeeds whenever
// the primary chunk was there (the plug-in runs on with what it has).
//   NotPrimary          the file does not start with a 6-byte header of id 0x4D4D: nothing is read.
//   TruncatedFile       the primary chunk runs past the end of the file: it ends with the file.
//   ChunkTooShort       a chunk length below 6 (0 among them), or 1 to 5 bytes left where a header should
//                       start: where the next chunk starts is unknown, so the rest of the chunk being walked
//                       is skipped and the walk around it goes on after it.
//   ChunkOverrun        a chunk reaching past the chunk being walked: it is cut at that chunk's end.
//   NestingTooDeep      a chunk that would be walked 33 levels deep: skipped whole.
//   DataTooShort        no room for a list's 16-bit count, a version's 4 bytes or a colour's 3: the value is
//                       not read and whatever the object or material held stays.
//   CountOverrun        a count larger than its chunk: the whole entries that fit are read. A face list cut
//                       this way has no room for nested chunks; its last bytes (part of a face) are skipped.
//   NameUnterminated    no zero byte before the chunk ends: the name ends with the chunk.
//   NameTooLong         more than 254 characters: the first 254 are kept; the whole name is consumed.
//   ColourNotBytes      a diffuse colour whose nested chunk is not the 3-byte form (0x0011, 0x0012), such
//                       as the float form: the colour stays as it was.
//   FaceIndexOutOfRange a face naming a vertex beyond vertexCount: the face is dropped. Checked once the
//                       whole file is read, so the order of the lists in a mesh does not matter.
//   TexCoordsShort      fewer texture coordinates than vertices: padded with (0, 0) up to vertexCount,
//                       because the drawing code reads texCoords by vertex index. An object with no
//                       coordinate list keeps texCoords empty, which the drawing code tests for.
// Bytes after the counted entries of a vertex or coordinate list, and after the primary chunk, are skipped
// without a fault.
#include "resources/Loader3ds.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Chunk ids the loader acts on; every other chunk is skipped whole.
enum : uint16_t {
    idPrimary = 0x4D4D,           // the whole file
    idVersion = 0x0002,           // file version, 32 bits
    idEditor = 0x3D3D,            // the scene: its first nested chunk (the mesh version) is discarded
    idObject = 0x4000,            // name, then nested chunks
    idMesh = 0x4100,              // a triangle mesh, walked with the object's handler
    idVertexList = 0x4110,        // count, then x, y, z floats
    idFaceList = 0x4120,          // count, then three vertex indices and a flags word per face
    idMaterialGroup = 0x4130,     // material name, then face numbers
    idTexCoordList = 0x4140,      // count, then u, v floats
    idMaterial = 0xAFFF,          // nested chunks
    idMaterialName = 0xA000,      // zero-terminated
    idDiffuse = 0xA020,           // one nested colour chunk
    idTextureMap = 0xA200,        // walked with the material's handler
    idTextureFile = 0xA300,       // zero-terminated
    idColourBytes = 0x0011,       // R, G, B bytes
    idLinearColourBytes = 0x0012, // the same, gamma-corrected
};

constexpr uint32_t headerSize = 6;
constexpr int maxDepth = 32;
constexpr uint32_t nameCapacity = 255;

static_assert(sizeof(float) == 4);

struct Chunk3ds {
    uint16_t id = 0;
    uint32_t length = 0;    // from the header, cut to what the chunk around it holds
    uint32_t bytesRead = 0; // consumed so far, header included
    uint32_t left() const { return length - bytesRead; }
};

uint16_t u16At(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

uint32_t u32At(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float floatAt(const uint8_t *p) {
    const uint32_t bits = u32At(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class ChunkWalker {
  public:
    ChunkWalker(std::span<const uint8_t> bytes, Model3ds &model) : bytes(bytes), model(model) {}

    LoadResult run() {
        if (bytes.size() < headerSize || u16At(bytes.data()) != idPrimary) {
            result.error = LoadError::NotPrimary;
            return result;
        }
        if (u32At(bytes.data() + 2) > bytes.size())
            fault(LoadError::TruncatedFile);
        Chunk3ds file{0, uint32_t(std::min<size_t>(bytes.size(), UINT32_MAX)), 0};
        Chunk3ds primary;
        if (readHeader(file, primary))
            walk(primary, [this](Chunk3ds &chunk) { mainChunk(chunk); });
        return result;
    }

  private:
    std::span<const uint8_t> bytes;
    Model3ds &model;
    size_t position = 0; // the next byte to read; always inside the chunk being read
    int depth = 0;
    LoadResult result;

    void fault(LoadError error) {
        if (result.error == LoadError::None)
            result.error = error;
    }

    // The next count bytes of chunk, which the caller has checked it holds.
    const uint8_t *take(Chunk3ds &chunk, uint32_t count) {
        const uint8_t *start = bytes.data() + position;
        position += count;
        chunk.bytesRead += count;
        return start;
    }

    void skip(Chunk3ds &chunk) { take(chunk, chunk.left()); }

    // Reads the header of the next chunk inside parent into child. On a length that cannot be trusted the
    // rest of parent is skipped and false returned.
    bool readHeader(Chunk3ds &parent, Chunk3ds &child) {
        const uint32_t room = parent.left();
        const uint8_t *header = bytes.data() + position;
        if (room < headerSize || u32At(header + 2) < headerSize) {
            fault(LoadError::ChunkTooShort);
            skip(parent);
            return false;
        }
        child = {u16At(header), u32At(header + 2), 0};
        if (child.length > room) {
            fault(LoadError::ChunkOverrun);
            child.length = room;
        }
        take(child, headerSize);
        return true;
    }

    template <typename Handle> void walk(Chunk3ds &parent, Handle handle) {
        if (depth == maxDepth) {
            fault(LoadError::NestingTooDeep);
            skip(parent);
            return;
        }
        ++depth;
        while (parent.left() > 0) {
            Chunk3ds child;
            if (!readHeader(parent, child))
                break;
            handle(child);
            parent.bytesRead += child.bytesRead;
        }
        --depth;
    }

    // A zero-terminated name that ends within chunk, of which at most 254 characters are kept.
    void readName(Chunk3ds &chunk, char (&name)[nameCapacity]) {
        const uint32_t room = chunk.left();
        const uint8_t *start = bytes.data() + position;
        const uint8_t *zero = static_cast<const uint8_t *>(std::memchr(start, 0, room));
        uint32_t length = zero ? uint32_t(zero - start) : room;
        take(chunk, zero ? length + 1 : length);
        if (!zero)
            fault(LoadError::NameUnterminated);
        if (length > nameCapacity - 1) {
            fault(LoadError::NameTooLong);
            length = nameCapacity - 1;
        }
        std::memset(name, 0, nameCapacity);
        std::memcpy(name, start, length);
    }

    // A list's 16-bit count, or -1 (the chunk skipped) when the chunk has no room for it.
    int readCount(Chunk3ds &chunk) {
        if (chunk.left() < 2) {
            fault(LoadError::DataTooShort);
            skip(chunk);
            return -1;
        }
        return u16At(take(chunk, 2));
    }

    // How many of count entries of entrySize bytes the rest of chunk holds.
    uint32_t entriesThatFit(const Chunk3ds &chunk, int count, uint32_t entrySize) {
        const uint32_t room = chunk.left() / entrySize;
        if (uint32_t(count) <= room)
            return uint32_t(count);
        fault(LoadError::CountOverrun);
        return room;
    }

    void mainChunk(Chunk3ds &chunk) {
        switch (chunk.id) {
        case idVersion:
            readVersion(chunk);
            break;
        case idEditor:
            readEditor(chunk);
            break;
        case idObject:
            readObject(chunk);
            break;
        case idMaterial:
            readMaterial(chunk);
            break;
        default:
            skip(chunk);
        }
    }

    void readVersion(Chunk3ds &chunk) {
        if (chunk.left() < 4)
            fault(LoadError::DataTooShort);
        else
            result.version = std::max(result.version, u32At(take(chunk, 4)));
        skip(chunk);
    }

    void readEditor(Chunk3ds &chunk) {
        Chunk3ds meshVersion;
        if (chunk.left() > 0 && readHeader(chunk, meshVersion)) {
            skip(meshVersion);
            chunk.bytesRead += meshVersion.bytesRead;
        }
        walk(chunk, [this](Chunk3ds &nested) { mainChunk(nested); });
    }

    void readObject(Chunk3ds &chunk) {
        ++model.objectCount;
        // Only this function appends objects, and never while an object is walked: the reference holds.
        Object3ds &object = model.objects.emplace_back();
        readName(chunk, object.name);
        walk(chunk, [this, &object](Chunk3ds &nested) { objectChunk(nested, object); });
    }

    void objectChunk(Chunk3ds &chunk, Object3ds &object) {
        switch (chunk.id) {
        case idMesh:
            walk(chunk, [this, &object](Chunk3ds &nested) { objectChunk(nested, object); });
            break;
        case idVertexList:
            readVertices(chunk, object);
            break;
        case idFaceList:
            readFaces(chunk, object);
            break;
        case idMaterialGroup:
            readMaterialGroup(chunk, object);
            break;
        case idTexCoordList:
            readTexCoords(chunk, object);
            break;
        default:
            skip(chunk);
        }
    }

    void readVertices(Chunk3ds &chunk, Object3ds &object) {
        const int declared = readCount(chunk);
        if (declared < 0)
            return;
        object.vertices.assign(entriesThatFit(chunk, declared, 12), Vec3{});
        for (Vec3 &vertex : object.vertices) {
            const uint8_t *p = take(chunk, 12);
            // The file's z axis points up, ours is y: (x, y, z) becomes (x, z, -y).
            vertex = {floatAt(p), floatAt(p + 8), -floatAt(p + 4)};
        }
        object.vertexCount = int(object.vertices.size());
        skip(chunk);
    }

    void readFaces(Chunk3ds &chunk, Object3ds &object) {
        const int declared = readCount(chunk);
        if (declared < 0)
            return;
        object.faces.assign(entriesThatFit(chunk, declared, 8), Face3ds{});
        for (Face3ds &face : object.faces) {
            const uint8_t *p = take(chunk, 8); // three vertex indices, then the edge flags, unused
            for (int corner = 0; corner < 3; ++corner)
                face.vertexIndex[corner] = u16At(p + 2 * corner);
        }
        object.faceCount = int(object.faces.size());
        // The groups after the faces are left to the walk, which meets them as the mesh's next chunks. A cut
        // list has no room for them: what is left is part of a face.
        if (object.faces.size() < size_t(declared))
            skip(chunk);
    }

    void readMaterialGroup(Chunk3ds &chunk, Object3ds &object) {
        char name[nameCapacity];
        readName(chunk, name);
        for (size_t i = 0; i < model.materials.size(); ++i) {
            if (std::strcmp(name, model.materials[i].name) == 0) {
                object.materialId = int(i);
                if (model.materials[i].textureFile[0] != '\0')
                    object.hasTexture = true;
                break;
            }
            object.materialId = -1;
        }
        skip(chunk); // the face numbers: the whole object takes the material
    }

    void readTexCoords(Chunk3ds &chunk, Object3ds &object) {
        const int declared = readCount(chunk);
        if (declared < 0)
            return;
        object.texCoords.assign(entriesThatFit(chunk, declared, 8), TexCoord3ds{});
        for (TexCoord3ds &texCoord : object.texCoords) {
            const uint8_t *p = take(chunk, 8);
            texCoord = {floatAt(p), floatAt(p + 4)};
        }
        object.texCoordCount = int(object.texCoords.size());
        skip(chunk);
    }

    void readMaterial(Chunk3ds &chunk) {
        ++model.materialCount;
        // Only this function appends materials, and never while a material is walked: the reference holds.
        Material3ds &material = model.materials.emplace_back();
        walk(chunk, [this, &material](Chunk3ds &nested) { materialChunk(nested, material); });
    }

    void materialChunk(Chunk3ds &chunk, Material3ds &material) {
        switch (chunk.id) {
        case idMaterialName:
            readName(chunk, material.name);
            skip(chunk);
            break;
        case idDiffuse:
            readColour(chunk, material);
            break;
        case idTextureMap:
            walk(chunk, [this, &material](Chunk3ds &nested) { materialChunk(nested, material); });
            break;
        case idTextureFile:
            readName(chunk, material.textureFile);
            skip(chunk);
            break;
        default:
            skip(chunk);
        }
    }

    // Only the first nested colour chunk is read; the walk meets any after it (the gamma-corrected copy
    // that files often add) as the material's next chunk and skips it.
    void readColour(Chunk3ds &chunk, Material3ds &material) {
        Chunk3ds colour;
        if (chunk.left() == 0 || !readHeader(chunk, colour))
            return;
        const bool bytesForm = colour.id == idColourBytes || colour.id == idLinearColourBytes;
        if (bytesForm && colour.left() >= 3)
            std::memcpy(material.colour, take(colour, 3), 3);
        else
            fault(bytesForm ? LoadError::DataTooShort : LoadError::ColourNotBytes);
        skip(colour);
        chunk.bytesRead += colour.bytesRead;
    }
};

void dropFacesOutside(Object3ds &object, LoadResult &result) {
    const auto outside = [&object](const Face3ds &face) {
        return std::any_of(std::begin(face.vertexIndex), std::end(face.vertexIndex),
                           [&object](int index) { return index >= object.vertexCount; });
    };
    if (std::erase_if(object.faces, outside) > 0 && result.error == LoadError::None)
        result.error = LoadError::FaceIndexOutOfRange;
    object.faceCount = int(object.faces.size());
}

void padTexCoords(Object3ds &object, LoadResult &result) {
    if (!object.texCoords.empty() && object.texCoords.size() < object.vertices.size()) {
        object.texCoords.resize(object.vertices.size());
        if (result.error == LoadError::None)
            result.error = LoadError::TexCoordsShort;
    }
    object.texCoordCount = int(object.texCoords.size());
}

// Area-weighted face normals, summed per vertex and scaled to unit length. One pass over the faces adds each
// face's normal to its three corners: the same sums, in the same face order, as searching every face for
// each vertex, in faces instead of vertices × faces steps. (A face naming one vertex twice has a zero
// normal, so counting that vertex twice adds nothing.) The sums are kept in double precision so that large
// coordinates cannot overflow; a vertex whose sum is zero or not finite, one no face uses among them, gets a
// zero normal.
void computeNormals(Object3ds &object) {
    struct Sum {
        double x = 0.0, y = 0.0, z = 0.0;
    };
    std::vector<Sum> sums(object.vertices.size());
    for (const Face3ds &face : object.faces) {
        const Vec3 &a = object.vertices[face.vertexIndex[0]];
        const Vec3 &b = object.vertices[face.vertexIndex[1]];
        const Vec3 &c = object.vertices[face.vertexIndex[2]];
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
        const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
        const Sum normal{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        for (int index : face.vertexIndex) {
            sums[index].x += normal.x;
            sums[index].y += normal.y;
            sums[index].z += normal.z;
        }
    }
    object.normals.assign(object.vertices.size(), Vec3{});
    for (size_t i = 0; i < sums.size(); ++i) {
        const Sum &s = sums[i];
        const double length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        if (length > 0.0 && std::isfinite(length))
            object.normals[i] = {float(s.x / length), float(s.y / length), float(s.z / length)};
    }
}

bool readWholeFile(const std::string &path, std::vector<uint8_t> &bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    constexpr size_t block = 1 << 16;
    size_t got = block;
    while (got == block) {
        const size_t used = bytes.size();
        bytes.resize(used + block);
        got = std::fread(bytes.data() + used, 1, block, file.get());
        bytes.resize(used + got);
    }
    return true;
}

void tell(const std::string &text, const char *caption) {
    platform::showMessage(nullptr, text.c_str(), caption, platform::messageOk);
}

} // namespace

LoadResult read3ds(std::span<const uint8_t> bytes, Model3ds &model) {
    model = Model3ds{};
    LoadResult result = ChunkWalker(bytes, model).run();
    for (Object3ds &object : model.objects) {
        dropFacesOutside(object, result);
        padTexCoords(object, result);
        computeNormals(object);
    }
    return result;
}

bool Loader3ds::import(Model3ds &model, const std::string &path) {
    model = Model3ds{};
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        tell("Unable to find the file: " + path + "!", "Error");
        return false;
    }
    const LoadResult result = read3ds(bytes, model);
    if (!result.primaryRead()) {
        tell("Unable to load PRIMARY chuck from file: " + path + "!", "Error");
        return false;
    }
    if (result.version > 3)
        tell("This 3DS file is over version 3 so it may load incorrectly", "Warning");
    return true;
}
