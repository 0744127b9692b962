// face_model_test.cpp — face.3ds read back without the generator's code. assimp, an independent 3DS
// importer, must find the objects, vertices and faces the generator reports in its manifest. A chunk walk
// of our own checks what the plug-in's loader depends on: chunk lengths that nest exactly, version 3, the
// chunks real exporters add and a loader must pass over, material links and colours, and a head that is
// closed, wound counter-clockwise from outside and turned towards the camera of the model scene.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string modelPath = std::string(TANNIX_ASSET_DIR) + "/face.3ds";

struct ManifestEntry {
    std::string name;
    size_t vertices, faces;
};

std::vector<ManifestEntry> readManifest() {
    std::ifstream in(TANNIX_ASSET_MANIFEST);
    std::vector<ManifestEntry> entries;
    std::string line;
    while (std::getline(in, line)) {
        ManifestEntry e;
        if (!line.empty() && line[0] != '#' && std::istringstream(line) >> e.name >> e.vertices >> e.faces) {
            entries.push_back(e);
        }
    }
    return entries;
}

std::string run(const std::string &command) {
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        output += buffer;
    }
    return output;
}

// --- a chunk walk over the file's bytes -----------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

uint16_t u16(const Bytes &b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
uint32_t u32(const Bytes &b, size_t at) { return u16(b, at) | static_cast<uint32_t>(u16(b, at + 2)) << 16; }
float f32(const Bytes &b, size_t at) {
    uint32_t bits = u32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
std::string text(const Bytes &b, size_t at) {
    std::string s;
    while (b.at(at) != 0) {
        s += static_cast<char>(b[at++]);
    }
    return s;
}

struct Chunk {
    uint16_t id;
    size_t data, end; // payload: [data, end)
    std::vector<Chunk> children;
    const Chunk *child(uint16_t want) const {
        for (const Chunk &c : children) {
            if (c.id == want) {
                return &c;
            }
        }
        return nullptr;
    }
};

// The chunks that nest others, and how many bytes of their own come first; all others are leaves.
std::optional<size_t> headBytes(const Bytes &b, const Chunk &c) {
    switch (c.id) {
    case 0x4D4D:
    case 0x3D3D:
    case 0x4100:
    case 0xAFFF:
    case 0xA010:
    case 0xA020:
    case 0xA030:
    case 0xA040:
    case 0xA200:
    case 0xB000:
    case 0xB002:
        return 0;
    case 0x4000:
        return text(b, c.data).size() + 1;
    case 0x4120:
        return 2 + 8 * size_t{u16(b, c.data)};
    default:
        return std::nullopt;
    }
}

// Every chunk must fit inside its parent, and the parent's children must fill it to the last byte.
std::vector<Chunk> readChunks(const Bytes &b, size_t at, size_t end) {
    std::vector<Chunk> chunks;
    while (at < end) {
        if (end - at < 6) {
            throw std::runtime_error("a stray tail of " + std::to_string(end - at) + " bytes at " +
                                     std::to_string(at));
        }
        uint32_t length = u32(b, at + 2);
        if (length < 6 || length > end - at) {
            throw std::runtime_error("chunk at " + std::to_string(at) + " overruns its parent");
        }
        Chunk c{u16(b, at), at + 6, at + length, {}};
        if (auto head = headBytes(b, c)) {
            if (*head > c.end - c.data) {
                throw std::runtime_error("chunk at " + std::to_string(at) + " is shorter than its own data");
            }
            c.children = readChunks(b, c.data + *head, c.end);
        }
        chunks.push_back(std::move(c));
        at += length;
    }
    return chunks;
}

struct Object {
    std::string name, material;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
};

Object readObject(const Bytes &b, const Chunk &chunk) {
    Object o{text(b, chunk.data), "", {}, {}};
    const Chunk *mesh = chunk.child(0x4100);
    const Chunk *list = mesh ? mesh->child(0x4110) : nullptr;
    const Chunk *faces = mesh ? mesh->child(0x4120) : nullptr;
    if (!list || !faces) {
        return o;
    }
    for (uint16_t i = 0; i < u16(b, list->data); ++i) {
        size_t at = list->data + 2 + 12 * size_t{i};
        o.vertices.push_back({f32(b, at), f32(b, at + 4), f32(b, at + 8)});
    }
    for (uint16_t i = 0; i < u16(b, faces->data); ++i) {
        size_t at = faces->data + 2 + 8 * size_t{i};
        o.faces.push_back({u16(b, at), u16(b, at + 2), u16(b, at + 4)});
    }
    if (const Chunk *group = faces->child(0x4130)) {
        o.material = text(b, group->data);
    }
    return o;
}

struct Model {
    Bytes bytes;
    Chunk root;
    std::vector<Object> objects;
};

Model readModel() {
    std::ifstream in(modelPath, std::ios::binary);
    Model m{Bytes{std::istreambuf_iterator<char>(in), {}}, {}, {}};
    std::vector<Chunk> top = readChunks(m.bytes, 0, m.bytes.size());
    if (top.size() != 1) {
        throw std::runtime_error("more than one chunk at the top");
    }
    m.root = top[0];
    if (const Chunk *editor = m.root.child(0x3D3D)) {
        for (const Chunk &c : editor->children) {
            if (c.id == 0x4000) {
                m.objects.push_back(readObject(m.bytes, c));
            }
        }
    }
    return m;
}

// --- geometry ------------------------------------------------------------------------------------------

using Vec = std::array<double, 3>;

Vec centroid(const Object &o) {
    Vec c{0, 0, 0};
    for (const auto &v : o.vertices) {
        for (int k = 0; k < 3; ++k) {
            c[k] += v[k] / o.vertices.size();
        }
    }
    return c;
}

// Six times the enclosed volume: positive when every face winds counter-clockwise seen from outside.
double signedVolume(const Object &o) {
    double sum = 0.0;
    for (const auto &f : o.faces) {
        const auto &a = o.vertices[f[0]], &b = o.vertices[f[1]], &c = o.vertices[f[2]];
        sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum;
}

// Closed and consistently wound: every edge is used once in each direction.
bool closedAndConsistent(const Object &o) {
    std::map<std::pair<int, int>, int> edges;
    for (const auto &f : o.faces) {
        for (int k = 0; k < 3; ++k) {
            ++edges[{f[k], f[(k + 1) % 3]}];
        }
    }
    for (const auto &[edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(FaceModel, AssimpFindsTheObjectsVerticesAndFacesTheGeneratorWrote) {
    std::vector<ManifestEntry> manifest = readManifest();
    ASSERT_GE(manifest.size(), 2u);
    // -jiv joins identical vertices again after the importer splits them per face corner, so the counts
    // are the file's own; a duplicated vertex in the file would show as one too few.
    std::string info = run("'" TANNIX_ASSIMP "' info '" + modelPath + "' -jiv 2>&1");

    std::map<std::string, int> meshOfNode;
    std::regex node(R"(([A-Za-z0-9_]+) \(mesh (\d+)\))");
    for (std::sregex_iterator it(info.begin(), info.end(), node), end; it != end; ++it) {
        meshOfNode[(*it)[1]] = std::stoi((*it)[2]);
    }
    std::map<int, std::pair<size_t, size_t>> countsOfMesh;
    std::regex mesh(R"(\n\s+(\d+) \([^)]*\): \[(\d+) / \d+ / (\d+) \|)");
    for (std::sregex_iterator it(info.begin(), info.end(), mesh), end; it != end; ++it) {
        countsOfMesh[std::stoi((*it)[1])] = {std::stoul((*it)[2]), std::stoul((*it)[3])};
    }
    ASSERT_EQ(countsOfMesh.size(), manifest.size()) << info;
    for (const ManifestEntry &e : manifest) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(meshOfNode.count(e.name)) << info;
        EXPECT_EQ(countsOfMesh[meshOfNode[e.name]], std::make_pair(e.vertices, e.faces));
    }
    std::smatch texture;
    ASSERT_TRUE(std::regex_search(info, texture, std::regex(R"(Texture Refs:\s+'([^']+)')"))) << info;
    EXPECT_TRUE(std::filesystem::exists(std::string(TANNIX_ASSET_DIR) + "/" + texture[1].str()))
        << texture[1];
}

TEST(FaceModel, ChunksNestExactlyAndHoldWhatTheLoaderReadsAndPassesOver) {
    Model m;
    ASSERT_NO_THROW(m = readModel());
    const Chunk &root = m.root;
    ASSERT_EQ(root.id, 0x4D4D);
    ASSERT_FALSE(root.children.empty());
    EXPECT_EQ(root.children.front().id, 0x0002);
    EXPECT_EQ(u32(m.bytes, root.children.front().data), 3u);
    EXPECT_EQ(root.children.back().id, 0xB000) << "keyframer data closes the file";
    EXPECT_FALSE(root.children.back().children.empty());
    const Chunk *editor = root.child(0x3D3D);
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->children.empty());
    EXPECT_EQ(editor->children.front().id, 0x3D3E) << "the mesh version comes first";

    std::map<std::string, std::string> textureOf; // material name to texture file, "" for a plain colour
    for (const Chunk &c : editor->children) {
        if (c.id != 0xAFFF) {
            continue;
        }
        const Chunk *name = c.child(0xA000);
        ASSERT_NE(name, nullptr);
        const Chunk *map = c.child(0xA200);
        const Chunk *file = map ? map->child(0xA300) : nullptr;
        textureOf[text(m.bytes, name->data)] = file ? text(m.bytes, file->data) : "";
        if (!map) {
            const Chunk *diffuse = c.child(0xA020);
            ASSERT_NE(diffuse, nullptr) << "a material without a texture needs its colour";
            ASSERT_EQ(diffuse->children.size(), 1u);
            EXPECT_EQ(diffuse->children[0].id, 0x0011);
            EXPECT_EQ(diffuse->children[0].end - diffuse->children[0].data, 3u);
        }
    }

    ASSERT_GE(m.objects.size(), 2u);
    int textured = 0, plain = 0;
    for (const Chunk &c : editor->children) {
        if (c.id != 0x4000) {
            continue;
        }
        const Chunk *mesh = c.child(0x4100);
        ASSERT_NE(mesh, nullptr);
        const Chunk *vertices = mesh->child(0x4110), *faces = mesh->child(0x4120), *uv = mesh->child(0x4140);
        ASSERT_TRUE(vertices && faces);
        ASSERT_NE(mesh->child(0x4160), nullptr) << "the mesh matrix";
        EXPECT_EQ(mesh->child(0x4160)->end - mesh->child(0x4160)->data, 48u);
        uint16_t vertexCount = u16(m.bytes, vertices->data), faceCount = u16(m.bytes, faces->data);
        EXPECT_EQ(vertices->end - vertices->data, 2 + 12 * size_t{vertexCount});
        if (uv) {
            EXPECT_EQ(u16(m.bytes, uv->data), vertexCount) << "one texture coordinate per vertex";
            EXPECT_EQ(uv->end - uv->data, 2 + 8 * size_t{vertexCount});
        }
        // The material group first, then the smoothing groups, both inside the face list.
        ASSERT_EQ(faces->children.size(), 2u);
        EXPECT_EQ(faces->children[0].id, 0x4130);
        EXPECT_EQ(faces->children[1].id, 0x4150);
        EXPECT_EQ(faces->children[1].end - faces->children[1].data, 4 * size_t{faceCount});
        std::string material = text(m.bytes, faces->children[0].data);
        ASSERT_TRUE(textureOf.count(material)) << material;
        if (textureOf[material].empty()) {
            ++plain;
        } else {
            ++textured;
            EXPECT_NE(uv, nullptr) << "a textured object carries texture coordinates";
            EXPECT_TRUE(std::filesystem::exists(std::string(TANNIX_ASSET_DIR) + "/" + textureOf[material]));
        }
    }
    EXPECT_EQ(textured, 1) << "the head";
    EXPECT_GE(plain, 1) << "the eyes";

    std::vector<ManifestEntry> manifest = readManifest();
    ASSERT_EQ(manifest.size(), m.objects.size());
    for (size_t i = 0; i < manifest.size(); ++i) {
        EXPECT_EQ(m.objects[i].name, manifest[i].name);
        EXPECT_EQ(m.objects[i].vertices.size(), manifest[i].vertices);
        EXPECT_EQ(m.objects[i].faces.size(), manifest[i].faces);
    }
}

// The plug-in turns the file's (x, y, z) into (x, z, -y), and the model scene looks at the model from far
// down its negative z axis with y up. So the face must look along the file's +y, with the crown at +z.
TEST(FaceModel, HeadIsClosedWoundOutwardsAndFacesTheModelCamera) {
    Model m;
    ASSERT_NO_THROW(m = readModel());
    ASSERT_GE(m.objects.size(), 2u);
    for (const Object &o : m.objects) {
        SCOPED_TRACE(o.name);
        for (const auto &f : o.faces) {
            for (uint16_t v : f) {
                ASSERT_LT(v, o.vertices.size());
            }
        }
        EXPECT_TRUE(closedAndConsistent(o));
        EXPECT_GT(signedVolume(o), 0.0);
    }
    const Object &head = m.objects[0];
    EXPECT_GE(head.faces.size(), 2000u);
    EXPECT_LE(head.faces.size(), 8000u);

    Vec low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    size_t front = 0;
    for (size_t i = 0; i < head.vertices.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], double{head.vertices[i][k]});
            high[k] = std::max(high[k], double{head.vertices[i][k]});
        }
        front = head.vertices[i][1] > head.vertices[front][1] ? i : front;
    }
    // The model scene's camera stands 100 units from the origin with a 45-degree field of view: the frame is
    // 2 × 100 × tan 22.5° = 82.8 units tall there. The head is sized for that frame, rather than in units
    // of its own, so that it fills it: taller than half the frame, and across no more than the whole frame
    // turned any way, and never nearer the camera than half its distance.
    double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    EXPECT_GE(size, 40.0);
    EXPECT_LE(size, 80.0);
    EXPECT_GE(high[2] - low[2], 41.4) << "height, crown to neck";
    EXPECT_LE(std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]) / 2, 50.0)
        << "half the diagonal of its box: as far as any point may reach from the centre it turns about";
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((low[k] + high[k]) / 2, 0.0, 0.05 * size) << "centred, axis " << k;
    }
    EXPECT_NEAR(head.vertices[front][0], 0.0, 0.02 * size)
        << "the foremost point, the nose, is on the midline";

    Vec middle{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2,
               (low[2] + high[2]) / 2}; // the head's vertices crowd the face
    std::vector<double> eyeSides;
    for (size_t i = 1; i < m.objects.size(); ++i) {
        Vec eye = centroid(m.objects[i]);
        EXPECT_GT(eye[1], middle[1] + 0.25 * (high[1] - low[1])) << "eyes in front";
        EXPECT_GT(eye[2], middle[2]) << "eyes in the upper half";
        eyeSides.push_back(eye[0]);
    }
    EXPECT_LT(*std::min_element(eyeSides.begin(), eyeSides.end()), -0.05 * size);
    EXPECT_GT(*std::max_element(eyeSides.begin(), eyeSides.end()), 0.05 * size);
}
