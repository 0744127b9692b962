// The model shell scene on a real GL context with the plug-in's pictures, drawing small models made here: an
// empty model (no file, a damaged one, one without objects) draws nothing after the camera while start and
// update run as always; a textured object without texture coordinates sends none and takes the generated
// ones like an object with them; the ten passes grow apart by the product of their scales; untextured
// objects are yellow only with a known material; and the texture pair and mapping its start draws, with the
// units its draw leaves for textured and untextured objects.
//
// Random numbers here are worked out from the generator's rule (state := state × 214013 + 2531011 mod 2³²,
// result (state >> 16) & 0x7FFF) with a line of python3, never with the scene's own expressions.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/Loader3ds.h"
#include "resources/Model3ds.h"
#include "resources/TextureLibrary.h"
#include "scenes/ModelShellScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One triangle, (1, 2, 0), (3, 2, 0), (1, 5, 0), facing +z.
Object3ds triangle(bool hasTexture, bool withCoordinates, int materialId) {
    Object3ds object;
    object.vertexCount = 3;
    object.faceCount = 1;
    object.materialId = materialId;
    object.hasTexture = hasTexture;
    object.vertices = {{1, 2, 0}, {3, 2, 0}, {1, 5, 0}};
    object.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    if (withCoordinates) {
        object.texCoordCount = 3;
        object.texCoords = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    }
    object.faces = {Face3ds{{0, 1, 2}}};
    return object;
}

Material3ds material(const char *name, const char *textureFile) {
    Material3ds m;
    std::strcpy(m.name, name);
    std::strcpy(m.textureFile, textureFile);
    return m;
}

Model3ds modelOf(std::vector<Object3ds> objects, std::vector<Material3ds> materials) {
    Model3ds model;
    model.objectCount = int(objects.size());
    model.materialCount = int(materials.size());
    model.objects = std::move(objects);
    model.materials = std::move(materials);
    return model;
}

class ModelShellGL : public SceneGLTest {
  protected:
    void TearDown() override {
        scene.reset();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        SceneGLTest::TearDown();
    }

    void make(Model3ds *model) {
        scene = std::make_unique<ModelShellScene>(40.0, scripts(), meshes(), model, 64.0f, 64.0f);
    }

    // The draw in feedback mode on the director's identity matrix, through an orthographic box of ±extent
    // around the eye that holds the model 100 units ahead.
    std::vector<FeedbackPolygon> drawn(GLenum type, double extent) {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -extent, extent);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return feedbackPolygons(
            type, [&] { scene->draw(&vis); }, size_t(1) << 20);
    }

    static inline winampVisModule vis{};
    std::unique_ptr<ModelShellScene> scene;
};

TEST_F(ModelShellGL, AnEmptyModelDrawsNothingAfterTheCameraWhileStartAndUpdateRun) {
    Model3ds damaged;
    const uint8_t notPrimary[] = {0x4D, 0x4E, 16, 0, 0, 0, 0x02, 0x00, 10, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_EQ(read3ds(notPrimary, damaged).error, LoadError::NotPrimary);
    Model3ds materialsOnly = modelOf({}, {material("Skin", "skin.jpg")});
    Model3ds countZero = modelOf({triangle(false, false, 0)}, {});
    countZero.objectCount = 0; // an object left in the array, not counted
    Model3ds noObjects = modelOf({}, {});
    noObjects.objectCount = 1; // counted, but the array is empty
    Model3ds none;
    struct Case {
        const char *what;
        Model3ds *model;
    } cases[] = {
        {"no file", &none},
        {"a damaged file", &damaged},
        {"only a material", &materialsOnly},
        {"a count of 0 with an object left", &countZero},
        {"a count of 1 with no objects", &noObjects},
        {"no model at all", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        make(c.model);
        // Seed 8 gives 64 and 28170: mode 64 % 8 = 0 (pictures 9 and 1), mapping 28170 % 17 = 1.
        seedRand15(8);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, 0);
        EXPECT_EQ(scene->mapping, 1);
        EXPECT_EQ(scene->baseTexture, library()->texture(9));
        EXPECT_EQ(scene->overlayTexture, library()->texture(1));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));

        // At level 60 the spin moves by (0.05 × 60)² × direction + 1 = 9 × (-1) + 1 from 0.
        scene->update(60.0f, &vis, 1.0f);
        EXPECT_EQ(scene->pulse.loudness, 60.0f);
        EXPECT_NEAR(scene->pulse.spin, -8.0f, 1e-5f);

        scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_GEN_S);
        EXPECT_TRUE(drawn(GL_3D, 200.0).empty());
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB).texture, 0u) << "no texture set";
        EXPECT_FALSE(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB).generateS);

        // The camera alone: from (0, 1.5, -100) at (0, 0.5, 0), x mirrored, the origin 0.499975 below the
        // line of sight and 100.01 ahead (10001.5 / √10001), no object's turn after it.
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_NEAR(m[0], -1.0f, 1e-6f);
        EXPECT_NEAR(m[5], 0.999950f, 1e-6f);
        EXPECT_NEAR(m[10], -0.999950f, 1e-6f);
        EXPECT_NEAR(m[13], -0.499975f, 1e-5f);
        EXPECT_NEAR(m[14], -100.0100f, 1e-4f);
    }
}

TEST_F(ModelShellGL, ATexturedObjectWithoutCoordinatesSendsNoneAndTakesTheGeneratedOnesAll) {
    // Unit 0 generates s and t from the object's x and y by GL's default planes, whatever the object sends;
    // feedback reports unit 0's coordinates. The current coordinates afterwards show what was sent: the last
    // corner's (0.5, 0.6) or, with none sent, the (0.25, 0.75) set before the draw.
    struct Case {
        bool withCoordinates;
        float lastS, lastT;
    } cases[] = {{true, 0.5f, 0.6f}, {false, 0.25f, 0.75f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.withCoordinates ? "with coordinates" : "without coordinates");
        Model3ds model = modelOf({triangle(true, c.withCoordinates, 0)}, {material("Skin", "skin.jpg")});
        make(&model);
        scene->start(library());
        scene->pulse.loudness = 10.0f;
        glTexCoord4f(0.25f, 0.75f, 0.0f, 1.0f); // unit 0's current coordinates

        const std::vector<FeedbackPolygon> polygons = drawn(GL_3D_COLOR_TEXTURE, 200.0);
        ASSERT_EQ(polygons.size(), 10u) << "ten passes";
        for (const FeedbackPolygon &polygon : polygons) {
            ASSERT_EQ(polygon.size(), 3u);
            std::vector<std::pair<float, float>> st;
            for (const FeedbackVertex &v : polygon)
                st.emplace_back(v.s, v.t);
            std::sort(st.begin(), st.end());
            EXPECT_EQ(st, (std::vector<std::pair<float, float>>{{1, 2}, {1, 5}, {3, 2}}));
        }
        scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
        EXPECT_EQ(current[0], c.lastS);
        EXPECT_EQ(current[1], c.lastT);
    }
}

double area(const FeedbackPolygon &p) { return coveredArea(std::vector<FeedbackPolygon>{p}); }

TEST_F(ModelShellGL, TheTenPassesGrowApartByTheProductOfTheirScales) {
    // Pass j is scaled by 1 + 0.005 j L on top of the passes before it: at L = 10 by 1.05, 1.05 × 1.1, ...
    // up to about 7.098 for the tenth; at L = 40 by 1.2, 1.2 × 1.4, ... up to about 372. In silence all ten
    // coincide. The projection is orthographic, so a pass's size across is its scale times the first's.
    struct Case {
        float loudness;
        double extent;
        double scale[10];
    } cases[] = {
        {0, 200, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {10, 200, {1, 1.05, 1.155, 1.32825, 1.5939, 1.992375, 2.5900875, 3.496618, 4.895265, 7.098135}},
        {40, 2500, {1, 1.2, 1.68, 2.688, 4.8384, 9.6768, 21.28896, 51.093504, 132.843110, 371.960709}},
    };
    Model3ds model = modelOf({triangle(false, false, -1)}, {});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loudness " << c.loudness);
        make(&model);
        scene->start(library());
        scene->pulse.loudness = c.loudness;
        scene->pulse.spin = 20.0f;
        const std::vector<FeedbackPolygon> polygons = drawn(GL_3D, c.extent);
        ASSERT_EQ(polygons.size(), 10u);
        const double first = area(polygons[0]);
        ASSERT_GT(first, 0.0);
        for (int j = 0; j < 10; ++j)
            EXPECT_NEAR(std::sqrt(area(polygons[size_t(j)]) / first), c.scale[j], c.scale[j] * 1e-3)
                << "pass " << j;
    }
}

TEST_F(ModelShellGL, UntexturedObjectsAreYellowOnlyWithAKnownMaterialAndTranslucentWhiteOtherwise) {
    struct Case {
        const char *what;
        bool hasTexture;
        int materialId;
        bool withMaterials;
        long r, g, b, a;
    } cases[] = {
        {"untextured, material 0", false, 0, true, 255, 255, 0, 255},
        {"untextured, unknown material", false, -1, true, 255, 255, 255, 120},
        {"untextured, a model without materials", false, 0, false, 255, 255, 255, 120},
        {"textured", true, 0, true, 255, 255, 255, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Model3ds model =
            modelOf({triangle(c.hasTexture, c.hasTexture, c.materialId)},
                    c.withMaterials ? std::vector{material("Eye", "")} : std::vector<Material3ds>{});
        make(&model);
        scene->start(library());
        const std::vector<FeedbackPolygon> polygons = drawn(GL_3D_COLOR, 200.0);
        ASSERT_EQ(polygons.size(), 10u);
        for (const FeedbackPolygon &polygon : polygons)
            for (const FeedbackVertex &v : polygon) {
                ASSERT_EQ(std::lround(v.r * 255), c.r);
                ASSERT_EQ(std::lround(v.g * 255), c.g);
                ASSERT_EQ(std::lround(v.b * 255), c.b);
                ASSERT_EQ(std::lround(v.a * 255), c.a);
            }
    }
}

TEST_F(ModelShellGL, StartDrawsTheTexturePairAndMappingAndDrawSetsTheUnitsByObject) {
    // The first two numbers from each seed: 8 → 64, 28170; 146 → 515, 4122; 6 → 58, 6673; 210 → 724, 3892;
    // 10 → 71, 16899. Mode is the first modulo 8, mapping the second modulo 17 (1, 8, 9, 16, 1): mappings
    // above 8 project eye-linear on untextured objects, the others sphere-map; textured objects always lay
    // the pictures flat in object space.
    struct Case {
        uint32_t seed;
        bool textured;
        int mode, mapping, base, overlay;
        GLint generation, environment0, environment1;
    } cases[] = {
        {8, false, 0, 1, 9, 1, GL_SPHERE_MAP, GL_DECAL, GL_MODULATE},
        {146, false, 3, 8, 1, 9, GL_SPHERE_MAP, GL_DECAL, GL_MODULATE},
        {6, false, 2, 9, 4, 2, GL_EYE_LINEAR, GL_DECAL, GL_MODULATE},
        {210, false, 4, 16, 2, 9, GL_EYE_LINEAR, GL_DECAL, GL_MODULATE},
        {10, true, 7, 1, 6, 8, GL_OBJECT_LINEAR, GL_DECAL, GL_BLEND},
        {6, true, 2, 9, 4, 2, GL_OBJECT_LINEAR, GL_DECAL, GL_BLEND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << (c.textured ? ", textured" : ", untextured"));
        Model3ds model =
            modelOf({triangle(c.textured, c.textured, 0)}, {material("M", c.textured ? "m.jpg" : "")});
        make(&model);
        seedRand15(c.seed);
        scene->start(library());
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->mapping, c.mapping);
        scene->update(20.0f, &vis, 1.0f);
        glLoadIdentity();
        scene->draw(&vis);
        const GLuint base = library()->texture(c.base), overlay = library()->texture(c.overlay);
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE0_ARB),
                  (TextureUnitState{true, base, true, true, c.generation, c.generation, c.environment0}));
        EXPECT_EQ(readTextureUnit(scene->multitexture, GL_TEXTURE1_ARB),
                  (TextureUnitState{true, overlay, true, true, c.generation, c.generation, c.environment1}));
        EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    }
}

} // namespace
