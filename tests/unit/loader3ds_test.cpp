// The 3DS loader on files the tests write themselves: the axes, the material links that rely on the walk
// meeting a face list's groups as its siblings, the normals, the messages, and damaged files, each of which
// must give its own named result, keep what was sound and read nothing outside the file.
#include "platform/platform.h"
#include "resources/Loader3ds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// --- A tiny 3DS writer ------------------------------------------------------------------------------------

Bytes le(uint32_t value, int size) {
    // Lowest byte first, independent of the host: le(0x4110, 2) gives 10 41. Bits above the given
    // size are dropped, and size may be 4 at most, since a wider shift of a 32-bit value is
    // undefined.
    Bytes out;
    for (int i = 0; i < size; ++i)
        out.push_back(uint8_t(value >> 8 * i));
    return out;
}

// Empty parts add nothing, which lets a test leave out a chunk by passing {}.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A chunk holding parts; its length field is the true length unless one is given.
Bytes chunk(uint16_t id, std::initializer_list<Bytes> parts = {}, std::optional<uint32_t> length = {}) {
    // The length counts the 6 bytes of id and length too, so an empty chunk says 6. A given length
    // changes just that field; the data is written in full, which is how the tests make a chunk
    // lie about its size.
    const Bytes data = join(parts);
    return join({le(id, 2), le(length.value_or(uint32_t(data.size() + 6)), 4), data});
}

Bytes text(const std::string &s) { return join({Bytes(s.begin(), s.end()), {0}}); } // with its zero byte
// No zero byte, for names that run to the end of their chunk.
Bytes raw(const std::string &s) { return Bytes(s.begin(), s.end()); }

Bytes floats(std::initializer_list<float> values) {
    Bytes out;
    for (float value : values) {
        // Copies the float's bit pattern into an integer, so that le can write it in file order.
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        out = join({out, le(bits, 4)});
    }
    return out;
}

Bytes primary(std::initializer_list<Bytes> parts) { return chunk(0x4D4D, parts); }
Bytes version(uint32_t number) { return chunk(0x0002, {le(number, 4)}); }
Bytes editor(std::initializer_list<Bytes> parts) {
    // The editor's own version chunk comes first, so its parts are never the first thing the walk
    // meets.
    return chunk(0x3D3D, {chunk(0x3D3E, {le(3, 4)}), join(parts)});
}
// Something to read after the editor; the models expected below take nothing from it.
Bytes keyframer() { return chunk(0xB000, {chunk(0xB00A, {le(5, 2), text("head")})}); }

Bytes object(const std::string &name, std::initializer_list<Bytes> parts) {
    // The sub-chunks begin right after the name's zero byte, so a reader has to find that byte to
    // find them.
    return chunk(0x4000, {text(name), join(parts)});
}
Bytes mesh(std::initializer_list<Bytes> parts) { return chunk(0x4100, parts); }

// Positions as the file holds them (z up); count is the one the list claims, its true one unless given.
Bytes vertexList(std::initializer_list<std::array<float, 3>> points, int count = -1) {
    // The count takes 2 bytes and each point 12. vertexList with three points and a count of 7
    // claims 84 bytes of positions but holds 36.
    Bytes data = le(count < 0 ? uint32_t(points.size()) : uint32_t(count), 2);
    for (const auto &p : points)
        data = join({data, floats({p[0], p[1], p[2]})});
    return chunk(0x4110, {data});
}

// Positions in the system's axes (y up), written as the file holds them.
Bytes systemVertexList(std::initializer_list<Vec3> points) {
    Bytes data = le(uint32_t(points.size()), 2);
    // The inverse of the loader's turn of the axes: the loader makes (x, z, -y) of the file's (x,
    // y, z), so writing (x, -z, y) gives back the point as the test named it.
    for (const Vec3 &p : points)
        data = join({data, floats({p.x, -p.z, p.y})});
    return chunk(0x4110, {data});
}

// A face is four 16-bit numbers: three vertex indices and a flag word. The groups follow the
// records inside the same chunk, so a reader that takes the records and goes on finds them next.
Bytes faceList(std::initializer_list<std::array<uint16_t, 3>> faces, std::initializer_list<Bytes> groups = {},
               int count = -1) {
    Bytes data = le(count < 0 ? uint32_t(faces.size()) : uint32_t(count), 2);
    for (const auto &f : faces)
        data = join({data, le(f[0], 2), le(f[1], 2), le(f[2], 2), le(0x0007, 2)});
    return chunk(0x4120, {data, join(groups)});
}
// The name, then one face, number 0. The loader's result is a material for the whole object.
Bytes materialGroup(const std::string &name) { return chunk(0x4130, {text(name), le(1, 2), le(0, 2)}); }
// One 32-bit mask for a single face. It serves as a neighbour that the walk has to pass on its way
// to a material group.
Bytes smoothingGroup() { return chunk(0x4150, {le(1, 4)}); }

Bytes texCoordList(std::initializer_list<std::array<float, 2>> uvs, int count = -1) {
    // As with the vertices, a count larger than the pairs given makes the list claim data it does
    // not hold.
    Bytes data = le(count < 0 ? uint32_t(uvs.size()) : uint32_t(count), 2);
    for (const auto &uv : uvs)
        data = join({data, floats({uv[0], uv[1]})});
    return chunk(0x4140, {data});
}

Bytes material(std::initializer_list<Bytes> parts) { return chunk(0xAFFF, parts); }
Bytes materialName(const std::string &name) { return chunk(0xA000, {text(name)}); }
// The file name sits one level down, in a chunk of its own, so the loader has to descend to reach
// it.
Bytes textureMap(const std::string &file) { return chunk(0xA200, {chunk(0xA300, {text(file)})}); }
// As exporters write it: the colour, then its gamma-corrected copy.
Bytes diffuse(uint8_t r, uint8_t g, uint8_t b) {
    return chunk(0xA020, {chunk(0x0011, {{r, g, b}}), chunk(0x0012, {{r, g, b}})});
}

// levels chunks of id, each inside the one before, around inner.
Bytes nest(uint16_t id, int levels, const Bytes &inner) {
    // Builds from the inside out: each round wraps what is there so far, and 0 levels return inner
    // unchanged.
    Bytes out = inner;
    for (int i = 0; i < levels; ++i)
        out = chunk(id, {out});
    return out;
}

// The length fields stay as they were and now promise bytes that are gone. The count must not
// exceed the size, or the subtraction wraps round.
Bytes cutBy(Bytes bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// --- The model in words -----------------------------------------------------------------------------------

// "material/textureFile/r,g,b ... | object vN fN tN mN [T], ..."
std::string outline(const Model3ds &model) {
    // One string for a whole model lets a table row state the expected result and a failure print
    // all of it. An empty model gives "|". It prints the stored counts, and brokenRule checks
    // those against the vectors.
    std::ostringstream out;
    for (const Material3ds &m : model.materials)
        out << m.name << '/' << m.textureFile << '/' << int(m.colour[0]) << ',' << int(m.colour[1]) << ','
            << int(m.colour[2]) << ' ';
    out << '|';
    for (const Object3ds &o : model.objects)
        out << ' ' << o.name << " v" << o.vertexCount << " f" << o.faceCount << " t" << o.texCoordCount
            << " m" << o.materialId << (o.hasTexture ? " T" : "") << ';';
    return out.str();
}

// Taking the array by reference keeps its length of 255 in sizeof; a pointer would lose it. A name
// filled to the last byte without a zero fails.
bool terminated(const char (&name)[255]) { return std::memchr(name, 0, sizeof name) != nullptr; }

// What every model the loader leaves must satisfy, whatever the file held; empty when it does.
std::string brokenRule(const Model3ds &model) {
    // The rules are tried in order and the first one broken is named, so later ones may rely on
    // the counts checked before.
    if (model.objectCount != int(model.objects.size()) || model.materialCount != int(model.materials.size()))
        return "model counts";
    for (const Material3ds &m : model.materials)
        if (!terminated(m.name) || !terminated(m.textureFile))
            return "material name";
    for (const Object3ds &o : model.objects) {
        if (!terminated(o.name))
            return "object name";
        // There is one normal for each vertex, even for vertices that no face uses.
        if (o.vertexCount != int(o.vertices.size()) || o.vertexCount != int(o.normals.size()) ||
            o.faceCount != int(o.faces.size()) || o.texCoordCount != int(o.texCoords.size()))
            return "object counts";
        // An object has either no texture coordinates or at least one pair for each vertex; a
        // surplus is allowed.
        if (!o.texCoords.empty() && o.texCoords.size() < o.vertices.size())
            return "texCoords shorter than vertices";
        for (const Face3ds &f : o.faces)
            for (int index : f.vertexIndex)
                if (index < 0 || index >= o.vertexCount)
                    return "face index";
        for (const Vec3 &n : o.normals) {
            const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
            // A normal has length 1, or 0 where no face gave it a direction. Written as a negated
            // condition so that a NaN, for which both comparisons are false, counts as broken.
            if (!(length == 0.0 || std::fabs(length - 1.0) < 1e-5))
                return "normal length";
        }
        // -1 stands for a group whose material was not found. 0 is also what an object without a
        // group has, so it must pass even when the model has no materials; hence the max with 1.
        if (o.materialId < -1 || o.materialId >= std::max(1, model.materialCount))
            return "materialId";
    }
    return "";
}

// --- Reading ----------------------------------------------------------------------------------------------

TEST(Loader3ds, FileAxesBecomeSystemAxes) {
    Model3ds model;
    ASSERT_EQ(read3ds(primary({editor({object("dot", {mesh({vertexList({{1, 2, 3}})})})})}), model).error,
              LoadError::None);
    ASSERT_EQ(model.objectCount, 1);
    // at() throws on an empty list, where an index would read outside it.
    const Vec3 v = model.objects[0].vertices.at(0);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_EQ(v.z, -2.0f);
}

// Exporters write the material group inside the face list; the walk meets it as the face list's sibling.
TEST(Loader3ds, MaterialGroupLinksTheObject) {
    // The names are looked up among the materials read so far. A name that none of them has gives
    // -1, but with no group, or with no material read yet, the number stays 0. hasTexture tells
    // that 0 from a real link to material 0: it is set only when the linked material has a texture
    // file.
    const Bytes triangle = vertexList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    const Bytes skin = material({materialName("skin"), diffuse(10, 20, 30), textureMap("skin.jpg")});
    const Bytes plain = material({materialName("plain"), diffuse(200, 150, 100)});
    const auto withGroups = [&](std::initializer_list<Bytes> groups) {
        return primary(
            {editor({skin, plain, object("head", {mesh({triangle, faceList({{0, 1, 2}}, groups)})})})});
    };
    struct Case {
        const char *what;
        Bytes file;
        int materialId;
        bool hasTexture;
    } cases[] = {
        {"textured material", withGroups({materialGroup("skin")}), 0, true},
        {"untextured material", withGroups({materialGroup("plain")}), 1, false},
        {"after a smoothing group", withGroups({smoothingGroup(), materialGroup("plain")}), 1, false},
        {"unknown material", withGroups({materialGroup("bone")}), -1, false},
        {"no material group", withGroups({}), 0, false},
        {"materials only after the object",
         primary({editor(
             {object("head", {mesh({triangle, faceList({{0, 1, 2}}, {materialGroup("skin")})})}), skin})}),
         0, false},
    };
    for (const Case &c : cases) {
        Model3ds model;
        EXPECT_EQ(read3ds(c.file, model).error, LoadError::None) << c.what;
        ASSERT_EQ(model.objectCount, 1) << c.what;
        EXPECT_EQ(model.objects[0].materialId, c.materialId) << c.what;
        EXPECT_EQ(model.objects[0].hasTexture, c.hasTexture) << c.what;
        EXPECT_EQ(model.objects[0].faceCount, 1) << c.what;
    }
}

TEST(Loader3ds, MaterialRecords) {
    Model3ds model;
    // The second material has neither colour nor texture and must come out black and without a
    // file, not with the values of the one before.
    read3ds(primary({editor({material({materialName("skin"), diffuse(10, 20, 30), textureMap("skin.jpg")}),
                             material({materialName("plain")})})}),
            model);
    EXPECT_EQ(outline(model), "skin/skin.jpg/10,20,30 plain//0,0,0 |");
}

TEST(Loader3ds, NormalsAreAreaWeightedVertexSums) {
    Model3ds model;
    // Vertices 0 and 1 are shared by a triangle of area 2 facing +z and one of area 1 facing +y; vertex 4 is
    // unused.
    read3ds(primary({editor({object(
                "pair", {mesh({systemVertexList({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {5, 5, 5}}),
                               faceList({{0, 1, 2}, {0, 3, 1}})})})})}),
            model);
    ASSERT_EQ(model.objectCount, 1);
    const std::vector<Vec3> &n = model.objects[0].normals;
    ASSERT_EQ(n.size(), 5u);
    // A cross product is twice as long as the triangle's area, so adding them unscaled weighs by
    // area. Face 0 1 2 gives (0, 0, 4) and face 0 3 1 gives (0, 2, 0); the sum (0, 2, 4) has
    // length √20, which leaves (0, 1/√5, 2/√5). Equal weights would give 0.707 twice. Vertex 4
    // keeps a zero sum and must not be divided by its length.
    const float k = 1.0f / std::sqrt(5.0f); // (0, 2, 4) over its length
    const std::array<Vec3, 5> expected = {{{0, k, 2 * k}, {0, k, 2 * k}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(n[i].x, expected[i].x, 1e-6) << "vertex " << i;
        EXPECT_NEAR(n[i].y, expected[i].y, 1e-6) << "vertex " << i;
        EXPECT_NEAR(n[i].z, expected[i].z, 1e-6) << "vertex " << i;
    }
}

TEST(Loader3ds, TriangleInTheXyPlaneFacesPlusZ) {
    Model3ds model;
    // The corners run anticlockwise seen from +z. Swapping two of them would turn the normal to
    // -z, so this pins the winding as well as the axes.
    read3ds(primary({editor({object("tri", {mesh({systemVertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                  faceList({{0, 1, 2}})})})})}),
            model);
    ASSERT_EQ(model.objectCount, 1);
    for (const Vec3 &n : model.objects[0].normals) {
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, 1.0f);
    }
}

TEST(Loader3ds, UnknownChunksAtEveryLevelAreSkipped) {
    // Its content holds what looks like a vertex list claiming nine points. The loader has to step
    // over the chunk by its length; a search inside could pick up that list.
    const Bytes unknown = chunk(0x7777, {le(0xDEADBEEF, 4), chunk(0x4110, {le(9, 2)})});
    // Builds the same file with or without the extra chunk: an empty u disappears in join. The
    // master scale and the 0x4160 chunk are in both versions and leave no trace in the outline.
    const auto file = [](const Bytes &u) {
        return primary(
            {u, version(3), u,
             editor({u, chunk(0x0100, {floats({1})}), // master scale
                     material({u, materialName("skin"), u, diffuse(1, 2, 3), textureMap("skin.jpg"),
                               chunk(0xA200, {u, chunk(0xA300, {text("more.jpg")}), u})}),
                     object("head",
                            {u,
                             mesh({u, vertexList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}), u,
                                   faceList({{0, 1, 2}}, {u, materialGroup("skin"), u, smoothingGroup()}), u,
                                   texCoordList({{0, 0}, {1, 0}, {0, 1}}), chunk(0x4160, {floats({1, 0})})}),
                             u}),
                     u}),
             u, keyframer()});
    };
    Model3ds plainModel, decorated;
    EXPECT_EQ(read3ds(file({}), plainModel).error, LoadError::None);
    EXPECT_EQ(read3ds(file(unknown), decorated).error, LoadError::None);
    // The comparison shows that the extra chunks change nothing; the literal below shows that the
    // plain file was read correctly too. The second texture map replaces the first, hence
    // more.jpg.
    EXPECT_EQ(outline(decorated), outline(plainModel));
    EXPECT_EQ(outline(decorated), "skin/more.jpg/1,2,3 | head v3 f1 t3 m0 T;");
}

// Each damaged file gives its own named result; the model keeps what was sound before and after the fault.
TEST(Loader3ds, DamagedFilesAreMendedByName) {
    const Bytes triangle = vertexList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // Carries its material group along, so a row that loses this list also loses the link: its
    // outline shows f0 and no T.
    const Bytes faces = faceList({{0, 1, 2}}, {materialGroup("skin")});
    const Bytes uvs = texCoordList({{0, 0}, {1, 0}, {0, 1}});
    const Bytes skin = material({materialName("skin"), diffuse(10, 20, 30), textureMap("skin.jpg")});
    const Bytes late = material({materialName("late")});
    // A textured head between two materials; the second shows that the walk went on after the fault.
    const auto withMesh = [&](std::initializer_list<Bytes> parts) {
        // The skin comes before the object so that its group can find it, and the outer chunks
        // have true lengths, so a fault inside the mesh need not cost what follows the object.
        return primary({version(3), editor({skin, object("head", {mesh(parts)}), late}), keyframer()});
    };
    const auto withEditor = [&](std::initializer_list<Bytes> parts) { return primary({editor(parts)}); };
    const std::string skinLate = "skin/skin.jpg/10,20,30 late//0,0,0 |";
    // For files in which nothing readable follows the object: the editor ends there, or the cut
    // removes the late material.
    const std::string lastObject = "skin/skin.jpg/10,20,30 |";

    // Lists keep the whole entries that fit. Cutting 10 bytes off the 36 of three vertices leaves
    // 26, so two survive. A face with a bad index is dropped alone, and one missing texture pair
    // or more is filled up. A broken chunk length ends the reading of its parent, since the next
    // chunk cannot be found: the mesh keeps the vertices read before it and loses the lists after
    // it, while the late material is still read.
    struct Case {
        const char *what;
        Bytes file;
        // The result to expect, one for each row, even where the fault leaves the outline
        // complete.
        LoadError error;
        std::string outline;
    } cases[] = {
        {"sound file", withMesh({triangle, faces, uvs}), LoadError::None, skinLate + " head v3 f1 t3 m0 T;"},
        {"vertex count beyond its chunk",
         withMesh({vertexList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 7), faces, uvs}), LoadError::CountOverrun,
         skinLate + " head v3 f1 t3 m0 T;"},
        {"face count beyond its chunk", withMesh({triangle, faceList({{0, 1, 2}}, {}, 4), uvs}),
         LoadError::CountOverrun, skinLate + " head v3 f1 t3 m0;"},
        {"texture-coordinate count beyond its chunk",
         withMesh({triangle, faces, texCoordList({{0, 0}, {1, 0}, {0, 1}}, 300)}), LoadError::CountOverrun,
         skinLate + " head v3 f1 t3 m0 T;"},
        {"face naming a vertex beyond the list",
         withMesh({triangle, faceList({{0, 1, 2}, {0, 3, 1}}, {materialGroup("skin")}), uvs}),
         LoadError::FaceIndexOutOfRange, skinLate + " head v3 f1 t3 m0 T;"},
        {"fewer texture coordinates than vertices", withMesh({triangle, faces, texCoordList({{0.5f, 0.5f}})}),
         LoadError::TexCoordsShort, skinLate + " head v3 f1 t3 m0 T;"},
        {"chunk length 0", withMesh({triangle, chunk(0x4160, {}, 0), faces, uvs}), LoadError::ChunkTooShort,
         skinLate + " head v3 f0 t0 m0;"},
        {"chunk length below its header", withMesh({triangle, chunk(0x4160, {}, 5), faces, uvs}),
         LoadError::ChunkTooShort, skinLate + " head v3 f0 t0 m0;"},
        {"bytes too few for a header", withMesh({triangle, faces, uvs, {1, 2, 3}}), LoadError::ChunkTooShort,
         skinLate + " head v3 f1 t3 m0 T;"},
        {"chunk reaching past its parent", withMesh({triangle, faces, chunk(0x4160, {le(0, 4)}, 1000), uvs}),
         LoadError::ChunkOverrun, skinLate + " head v3 f1 t0 m0 T;"},
        {"file cut inside a vertex list", cutBy(withEditor({skin, object("head", {mesh({triangle})})}), 10),
         LoadError::TruncatedFile, lastObject + " head v2 f0 t0 m0;"},
        {"file cut inside a chunk header",
         cutBy(withEditor({skin, object("head", {mesh({triangle})}), late}), late.size() - 3),
         LoadError::TruncatedFile, lastObject + " head v3 f0 t0 m0;"},
        {"object name without its zero byte", withEditor({skin, chunk(0x4000, {raw("head")}), late}),
         LoadError::NameUnterminated, skinLate + " head v0 f0 t0 m0;"},
        {"material name without its zero byte ends with its chunk",
         withEditor({material({chunk(0xA000, {raw("skin")}), textureMap("skin.jpg")}),
                     object("head", {mesh({triangle, faces})})}),
         LoadError::NameUnterminated, "skin/skin.jpg/0,0,0 | head v3 f1 t0 m0 T;"},
        {"name longer than 254 characters",
         withEditor({skin, object(std::string(300, 'n'), {mesh({triangle, faces})})}), LoadError::NameTooLong,
         lastObject + " " + std::string(254, 'n') + " v3 f1 t0 m0 T;"},
        {"colour in floats",
         withEditor(
             {material({materialName("skin"), chunk(0xA020, {chunk(0x0010, {floats({0.1f, 0.2f, 0.3f})})}),
                        textureMap("skin.jpg")}),
              late}),
         LoadError::ColourNotBytes, "skin/skin.jpg/0,0,0 late//0,0,0 |"},
        {"colour missing a byte",
         withEditor({material(
             {materialName("skin"), chunk(0xA020, {chunk(0x0011, {{10, 20}})}), textureMap("skin.jpg")})}),
         LoadError::DataTooShort, "skin/skin.jpg/0,0,0 |"},
        {"vertex list without its count", withMesh({triangle, chunk(0x4110, {{7}}), faces, uvs}),
         LoadError::DataTooShort, skinLate + " head v3 f1 t3 m0 T;"},
        {"version without its 4 bytes", primary({chunk(0x0002, {{4, 0}}), editor({skin})}),
         LoadError::DataTooShort, "skin/skin.jpg/10,20,30 |"},
        {"meshes nested deeper than the walk follows",
         withEditor({skin, object("head", {nest(0x4100, 40, triangle)}), late}), LoadError::NestingTooDeep,
         skinLate + " head v0 f0 t0 m0;"},
        {"primary chunk length 0", chunk(0x4D4D, {editor({skin})}, 0), LoadError::ChunkTooShort, "|"},
        {"not a primary chunk", chunk(0x4D4C, {editor({skin})}), LoadError::NotPrimary, "|"},
        {"empty file", {}, LoadError::NotPrimary, "|"},
        {"primary header cut short", {0x4D, 0x4D, 0x20, 0x00, 0x00}, LoadError::NotPrimary, "|"},
    };
    for (const Case &c : cases) {
        // A fresh model for each row, so nothing can be left over from the file before.
        Model3ds model;
        EXPECT_EQ(read3ds(c.file, model).error, c.error) << c.what;
        EXPECT_EQ(outline(model), c.outline) << c.what;
        // The outline shows counts and names; this adds what it cannot show, such as face indices
        // in range and vectors that match the counts.
        EXPECT_EQ(brokenRule(model), "") << c.what;
    }
}

TEST(Loader3ds, ShortTextureCoordinatesArePaddedWithZeros) {
    Model3ds model;
    // Three vertices but one pair: the pair stays with vertex 0, and zeros fill the list up to
    // three.
    read3ds(primary({editor({object("head", {mesh({vertexList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}),
                                                   texCoordList({{0.25f, 0.75f}})})})})}),
            model);
    ASSERT_EQ(model.objectCount, 1);
    const std::vector<TexCoord3ds> &t = model.objects[0].texCoords;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].u, 0.25f);
    EXPECT_EQ(t[0].v, 0.75f);
    EXPECT_EQ(t[2].u, 0.0f);
    EXPECT_EQ(t[2].v, 0.0f);
}

// Every cut of a sound file, and every byte of it replaced, is read without leaving the file (the
// sanitizer build checks the reads) and leaves a model that can be drawn safely.
TEST(Loader3ds, EveryCutAndDamagedByteLeavesASoundModel) {
    // Holds each kind of record the loader takes, small enough to try each length and each byte in
    // turn.
    const Bytes file = primary(
        {version(3),
         editor({material({materialName("skin"), diffuse(10, 20, 30), textureMap("skin.jpg")}),
                 object("head",
                        {mesh({vertexList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}}),
                               faceList({{0, 1, 2}, {1, 2, 3}}, {materialGroup("skin"), smoothingGroup()}),
                               texCoordList({{0, 0}, {1, 0}, {0, 1}, {1, 1}})})})}),
         keyframer()});
    for (size_t length = 0; length < file.size(); ++length) {
        const Bytes cut(file.begin(), file.begin() + length);
        Model3ds model;
        const LoadError error = read3ds(cut, model).error;
        // Below 6 bytes there is no complete primary header to recognize. From 6 on the header is
        // sound, but its length reaches past the end of the cut file.
        EXPECT_EQ(error, length < 6 ? LoadError::NotPrimary : LoadError::TruncatedFile) << length << " bytes";
        EXPECT_EQ(brokenRule(model), "") << length << " bytes";
    }
    for (size_t at = 0; at < file.size(); ++at)
        for (uint8_t value : {0x00, 0x03, 0x41, 0xFF}) {
            // Starts from the sound file each time, so one byte at a time is wrong. In a length or
            // count, 0x00 and 0xFF push the value down or far up; in a name, 0x00 ends it early.
            Bytes damaged = file;
            damaged[at] = value;
            Model3ds model;
            // The result is not checked, because a replaced byte may be harmless: another letter
            // in a name, or the value that was there already. The rules for the model hold either
            // way.
            read3ds(damaged, model);
            EXPECT_EQ(brokenRule(model), "") << "byte " << at << " = " << int(value);
        }
}

// --- Importing a file -------------------------------------------------------------------------------------

class Loader3dsImport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        folder = fs::temp_directory_path() / ("tannix-3ds-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Records each message and answers OK at once, so that no test waits for a user. The
        // function holds a pointer to this fixture and must be taken out again before the fixture
        // is destroyed.
        platform::setMessageAnswerer([this](const platform::MessageRequest &request) {
            messages.push_back(request);
            return int(platform::answerOk);
        });
    }
    void TearDown() override {
        platform::setMessageAnswerer(nullptr);
        fs::remove_all(folder);
    }

    std::string write(const Bytes &bytes) {
        // The same name each time: a second write replaces the first file, so import before
        // writing the next one.
        const fs::path path = folder / "face.3ds";
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        return path.string();
    }

    void expectOneMessage(const std::string &text, const std::string &caption) {
        // Stops this helper before messages[0] is read from an empty list. It does not stop the
        // calling test, which goes on with its own checks.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].caption, caption);
        EXPECT_EQ(messages[0].owner, nullptr);
        EXPECT_EQ(messages[0].style, unsigned(platform::messageOk));
    }

    static Bytes head(std::initializer_list<Bytes> beforeEditor) {
        // One object with one vertex is the least that shows whether a model was loaded. The given
        // chunks, such as versions, go before the editor.
        return primary({join(beforeEditor), editor({object("head", {mesh({vertexList({{1, 2, 3}})})})})});
    }

    fs::path folder;
    std::vector<platform::MessageRequest> messages;
    // Loader and model last for the whole test, so a second import meets what the first one left
    // in them.
    Loader3ds loader;
    Model3ds model;
};

TEST_F(Loader3dsImport, VersionAboveThreeWarnsOnceAndLoads) {
    struct Case {
        const char *what;
        Bytes file;
        size_t warnings;
    } cases[] = {
        {"version 3", head({version(3)}), 0},
        {"no version", head({}), 0},
        {"version 4", head({version(4)}), 1},
        {"two versions above 3", head({version(4), version(7)}), 1},
    };
    for (const Case &c : cases) {
        // The messages pile up across the rows, and each row counts its own.
        messages.clear();
        // The warning does not refuse the file: the import still succeeds and the object is there.
        // The last two rows also show that the warning is given once for each import, not once for
        // each loader.
        EXPECT_TRUE(loader.import(model, write(c.file))) << c.what;
        EXPECT_EQ(model.objectCount, 1) << c.what;
        ASSERT_EQ(messages.size(), c.warnings) << c.what;
        if (c.warnings)
            expectOneMessage("This 3DS file is over version 3 so it may load incorrectly", "Warning");
    }
}

TEST_F(Loader3dsImport, ImportingAgainReplacesTheModel) {
    const std::string path = write(head({version(3)}));
    EXPECT_TRUE(loader.import(model, path));
    EXPECT_TRUE(loader.import(model, path));
    // Appending to the old model would give 2 here.
    EXPECT_EQ(model.objectCount, 1);
    EXPECT_EQ(model.objects.size(), 1u);
}

TEST_F(Loader3dsImport, FileNotStartingWithThePrimaryChunkIsRefused) {
    // Fills the model first, so that the empty model below shows it was cleared and not merely
    // never filled. This file has no version chunk and gives no message, which leaves the error as
    // the one message.
    ASSERT_TRUE(loader.import(model, write(head({}))));
    // A well-formed chunk with the wrong id at the start: the editor without the primary chunk
    // around it.
    const std::string path = write(chunk(0x3D3D, {object("head", {})}));
    EXPECT_FALSE(loader.import(model, path));
    expectOneMessage("Unable to load PRIMARY chuck from file: " + path + "!", "Error");
    EXPECT_EQ(model.objectCount, 0);
    EXPECT_TRUE(model.objects.empty());
    EXPECT_TRUE(model.materials.empty());
}

TEST_F(Loader3dsImport, MissingFileIsRefused) {
    // Again a loaded model first: even when the file cannot be opened, the old objects must not
    // remain.
    ASSERT_TRUE(loader.import(model, write(head({}))));
    const std::string path = (folder / "missing.3ds").string();
    EXPECT_FALSE(loader.import(model, path));
    expectOneMessage("Unable to find the file: " + path + "!", "Error");
    EXPECT_EQ(model.objectCount, 0);
    EXPECT_TRUE(model.objects.empty());
}

TEST_F(Loader3dsImport, DamagedFileStillImportsWhatWasSound) {
    // The 4 bytes cut off are the last coordinate of the single vertex. That vertex is lost, but
    // the object was already begun and stays.
    EXPECT_TRUE(loader.import(model, write(cutBy(head({version(3)}), 4))));
    // A damaged file is mended without telling the user, and import reports success.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(model.objectCount, 1);
}

} // namespace
