// The tunnel scene on a real GL context: its texture draw, the fog colour by loudness, the lights and
// material it leaves for later scenes, the texture units of each pass, and its geometry as GL receives it
// (feedback mode): the mouth of the tube in silence, the swelling on loud samples, the wrapping colour bytes.
#include "feedback.h"
#include "offscreen_context.h"

#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/PastelHues.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "resources/TextureLibrary.h"
#include "scenes/TunnelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// One vertex as feedback mode reports it: window position and colour.
struct Vertex {
    // Seven floats leave no padding, so two vertices can be compared byte by byte with memcmp.
    float x, y, z, r, g, b, a;
};
// The outer tube's vertices are blue with red below blue; the inner tube's are grey.
struct Passes {
    // capture() fills both in drawing order, which lets two captures be compared index by index.
    std::vector<Vertex> outer, inner;
};

// The ring nearest the viewer: its centre and size in eye coordinates.
struct Mouth {
    float centreX, centreY, width, height;
};

Mouth mouthOf(const std::vector<Vertex> &vertices) {
    float nearest = 1.0f;
    for (const Vertex &v : vertices)
        nearest = std::min(nearest, v.z);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex &v : vertices)
        if (v.z < nearest + 1e-4f) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    return {(minX + maxX) / 2, (minY + maxY) / 2, maxX - minX, maxY - minY};
}

// What one texture unit holds, as read back by unit(); generation stands for S and T together.
struct UnitState {
    GLuint texture;
    GLenum generation; // 0: off, the coordinate array is used
    GLint environment;
};

// The context and the library serve the whole suite, while each test gets a new, started scene. GL
// state therefore carries over from test to test, and a test sets up whatever it depends on.
// frame() draws normally; capture() draws in feedback mode and sorts the polygons by tube.
class TunnelGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        // The generated pictures lie beside the test program.
        platform::setLibraryDirectory(std::filesystem::canonical("/proc/self/exe").parent_path().string());
        // With no usable context the library stays null; SetUp's first assertion then ends the
        // test before start() is handed it.
        if (context->ready())
            library = std::make_unique<TextureLibrary>(&vis);
    }
    static void TearDownTestSuite() {
        // The library goes while the context still exists, so GL calls made on its release have
        // somewhere to go.
        library.reset();
        context.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Set before the scene starts, so times in the tests count from a known moment. The clock
        // is in microseconds; 3600 × 1000000 is past the range of a 32-bit int, hence the cast.
        platform::setVirtualClock(uint64_t(3600) * 1000000u);
        // vis is shared by the suite, so samples written by an earlier test would still be there.
        std::memset(vis.waveformData, 0, sizeof vis.waveformData);
        glMatrixMode(GL_MODELVIEW);
        // GL stores a light's position multiplied by the modelview matrix of that moment. With the
        // identity in place before start() and the first update, positions read back as they were
        // given.
        glLoadIdentity();
        scene = std::make_unique<TunnelScene>(40.0, nullptr, 64.0f, 64.0f);
        scene->start(library.get());
    }
    void TearDown() override {
        // The scene goes before the error check, so an error from its destruction is reported by
        // this test and not by the next one's SetUp.
        scene.reset();
        platform::clearVirtualClock();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One frame as the director runs it, stepMs after the last.
    void frame(float level, float gain = 1.0f, uint32_t stepMs = 17) {
        // The clock moves before the update, so the update sees the new time. A step of 0 is
        // allowed and runs a frame at the same moment.
        platform::advanceVirtualClock(uint64_t(stepMs) * 1000u);
        scene->update(level, &vis, gain);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene->draw(&vis);
    }

    // An update, then the draw captured in feedback mode through a projection of one unit per pixel with the
    // eye axis at the middle of the 64 × 64 view.
    Passes capture(float level, float gain = 1.0f) {
        platform::advanceVirtualClock(17000);
        scene->update(level, &vis, gain);
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 64 units across 64 pixels keep lengths unchanged, and the depth range of 0 to 100 makes
        // window depth the distance from the eye divided by 100.
        glOrtho(-32, 32, -32, 32, 0, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const std::vector<FeedbackPolygon> drawn = feedbackPolygons(GL_3D_COLOR, [&] { scene->draw(&vis); });
        EXPECT_FALSE(drawn.empty()) << "nothing drawn";

        Passes passes;
        for (const FeedbackPolygon &polygon : drawn) {
            // The first vertex decides for the whole polygon. An outer polygon can't pass for
            // grey: its blue is 255, while its red is the low byte of a multiple of 10, hence
            // even.
            std::vector<Vertex> &pass = polygon[0].r != polygon[0].b ? passes.outer : passes.inner;
            // Taking off 32 moves the middle of the view to the origin, so x and y are in eye
            // units again; z stays a window depth from 0 (near) to 1 (far).
            for (const FeedbackVertex &f : polygon)
                pass.push_back({f.x - 32, f.y - 32, f.z, f.r, f.g, f.b, f.a});
        }
        return passes;
    }

    // A name GL rejects gives 0 and leaves an error behind for the next glGetError.
    static GLint integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    // Selects the unit, reads it and then selects unit 1, whichever was active before. A check of
    // the active unit therefore has to come before the first call of this.
    UnitState unit(GLenum which) {
        scene->multitexture.activeTexture(which);
        UnitState state{GLuint(integer(GL_TEXTURE_BINDING_2D)), 0, 0};
        // Only the S mode is read below, so S and T must at least be switched together.
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), glIsEnabled(GL_TEXTURE_GEN_T));
        // GL keeps a generation mode while generation is off; the mode is reported only when it
        // has an effect.
        if (glIsEnabled(GL_TEXTURE_GEN_S)) {
            GLint mode = 0;
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
            state.generation = GLenum(mode);
        }
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &state.environment);
        scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
        return state;
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<TextureLibrary> library;
    static inline winampVisModule vis{};
    std::unique_ptr<TunnelScene> scene;
};

void expectUnit(const UnitState &actual, const UnitState &expected, const char *what, int mode) {
    EXPECT_EQ(actual.texture, expected.texture) << what << ", mode " << mode;
    EXPECT_EQ(actual.generation, expected.generation) << what << ", mode " << mode;
    EXPECT_EQ(actual.environment, expected.environment) << what << ", mode " << mode;
}

TEST_F(TunnelGL, StartDrawsThePairThenTheModeAndTakesThatRowsTextures) {
    // Seeds, and the pair (first number % 19), the mode (second number % 56) and the generator's state after
    // both, worked out from the generator's rule by hand.
    struct Case {
        // Seed 0, traced: the state becomes 2531011, whose bits 16 to 30 are 38, and 38 % 19 is
        // pair 0. The next state is 505908858, giving 7719, and 7719 % 56 is mode 47.
        uint32_t seed;
        int pair, mode;
        uint32_t after;
        // The library's indices of the two pictures in that pair's row.
        int a, b;
    } cases[] = {{0, 0, 47, 505908858u, 1, 22},
                 {25, 6, 5, 3083712347u, 10, 11},
                 {3, 10, 28, 471647893u, 14, 7},
                 {11, 17, 40, 1811941085u, 21, 15},
                 {17, 18, 2, 1743419155u, 0, 5}};
    for (const Case &c : cases) {
        const int mode = c.mode;
        const uint32_t after = c.after;
        seedRand15(c.seed);
        scene->start(library.get());
        EXPECT_EQ(scene->pairChoice, c.pair);
        EXPECT_EQ(scene->modeChoice, mode) << "pair " << c.pair;
        // The state also shows a third number drawn, which the pair and the mode alone would not.
        EXPECT_EQ(rand15State(), after) << "two numbers drawn";
        EXPECT_EQ(scene->textureA, library->texture(c.a)) << "pair " << c.pair;
        EXPECT_EQ(scene->textureB, library->texture(c.b)) << "pair " << c.pair;
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    // GL keeps two selectors: this one directs bindings and environments, the client one below
    // directs the coordinate array pointer. Both have to stand at unit 1.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
}

TEST_F(TunnelGL, FogColourFollowsTheLoudnessOfTheFrameBefore) {
    struct Case {
        // Each hue covers five units with its upper end included: 5 is still hue 0, 5.01 is hue 1,
        // 50 is hue 9. Above 50 the hue is 0 again.
        float L;
        int hue;
    } cases[] = {{0.0f, 0},  {5.0f, 0},  {5.01f, 1}, {10.0f, 1},  {10.5f, 2}, {25.0f, 4}, {25.5f, 5},
                 {45.0f, 8}, {45.5f, 9}, {50.0f, 9}, {50.01f, 0}, {60.0f, 0}, {127.0f, 0}};
    for (const Case &c : cases) {
        scene->update(1.0f, &vis, c.L); // L = level × gain
        // This update's own loudness is 0, so a fog colour taken from the current frame would give
        // hue 0 in every case.
        scene->update(0.0f, &vis, 1.0f);
        GLfloat colour[4];
        glGetFloatv(GL_FOG_COLOR, colour);
        const Rgb &hue = PastelHues[c.hue];
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{hue.r, hue.g, hue.b, 0.1f}))
            << "L " << c.L;
    }
}

TEST_F(TunnelGL, UpdateLeavesTheLightsAndMaterialLaterScenesInherit) {
    // What update must not touch: GL_LIGHT1's specular and the material's shininess.
    const GLfloat sentinel[] = {0.25f, 0.5f, 0.75f, 1.0f};
    // A value of the test's own, expected back unchanged in the GL_LIGHT1 specular row below.
    glLightfv(GL_LIGHT1, GL_SPECULAR, sentinel);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 120.0f);
    frame(60.0f);

    // Components above 1 are meant: GL keeps light colours unclamped and returns them as they were
    // set.
    struct Case {
        GLenum light, parameter;
        std::vector<float> value;
    } cases[] = {
        {GL_LIGHT0, GL_AMBIENT, {1.0f, 0.7f, 0.8f, 0.5f}},    {GL_LIGHT0, GL_DIFFUSE, {1, 1, 1, 0.5f}},
        {GL_LIGHT0, GL_SPECULAR, {1.0f, 0.0f, 0.8f, 1.0f}},   {GL_LIGHT0, GL_POSITION, {0, 0, 50, 1}},
        {GL_LIGHT1, GL_AMBIENT, {1.5f, 2.5f, 3.5f, 4.0f}},    {GL_LIGHT1, GL_DIFFUSE, {2, 3, 4, 4}},
        {GL_LIGHT1, GL_SPECULAR, {0.25f, 0.5f, 0.75f, 1.0f}}, {GL_LIGHT1, GL_POSITION, {3, 3, 5, 6}},
    };
    for (const Case &c : cases) {
        GLfloat value[4];
        glGetLightfv(c.light, c.parameter, value);
        EXPECT_EQ(std::vector<float>(value, value + 4), c.value)
            << "light " << c.light - GL_LIGHT0 << " 0x" << std::hex << c.parameter;
    }
    // glGetMaterial takes one face at a time, not GL_FRONT_AND_BACK. Ambient and diffuse are left
    // out because colour material makes them follow the current colour.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        GLfloat specular[4], shininess = 0;
        glGetMaterialfv(face, GL_SPECULAR, specular);
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_EQ(std::vector<float>(specular, specular + 4), (std::vector<float>{0, 0, 1, 1}));
        EXPECT_EQ(shininess, 120.0f);
    }
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(TunnelGL, SilenceHoldsOneShapeWithTheMouthRaisedByHalfAUnit) {
    const Passes first = capture(0.0f);
    // The long pause shows that the silent shape doesn't depend on the time.
    platform::advanceVirtualClock(5000000);
    const Passes later = capture(0.0f);
    // Equal sizes are asserted first, since the loops below index both lists by the first one's
    // length.
    ASSERT_EQ(first.outer.size(), later.outer.size());
    ASSERT_EQ(first.inner.size(), later.inner.size());
    for (size_t i = 0; i < first.outer.size(); ++i)
        ASSERT_EQ(std::memcmp(&first.outer[i], &later.outer[i], sizeof(Vertex)), 0) << "outer vertex " << i;
    for (size_t i = 0; i < first.inner.size(); ++i)
        ASSERT_EQ(std::memcmp(&first.inner[i], &later.inner[i], sizeof(Vertex)), 0) << "inner vertex " << i;

    // Radius 3 and 2; the inner ring's y is scaled by 1.005 on quiet samples.
    const Mouth outer = mouthOf(first.outer), inner = mouthOf(first.inner);
    EXPECT_NEAR(outer.centreX, 0.0f, 1e-4f);
    EXPECT_NEAR(outer.centreY, 0.5f, 1e-4f);
    EXPECT_NEAR(outer.width, 6.0f, 1e-4f);
    EXPECT_NEAR(inner.centreX, 0.0f, 1e-4f);
    // The scale is applied to the raised ring, so the raise grows with it: 0.5 × 1.005 = 0.5025. x
    // is unscaled, which leaves the width at 4.
    EXPECT_NEAR(inner.centreY, 0.5f * 1.005f, 1e-4f);
    EXPECT_NEAR(inner.width, 4.0f, 1e-4f);
}

TEST_F(TunnelGL, SamplesFrom167UpSwellTheRings) {
    const Mouth outerQuiet = mouthOf(capture(0.0f).outer);
    const Mouth innerQuiet = mouthOf(capture(0.0f).inner);
    // The factors are float constants widened to double, so the expectation carries the same
    // rounding as a float in the scene.
    const double loudOuter = 1 + double(0.0033333334f) * std::sin(1.0);
    const double loudInnerX = 1 + double(0.005f) * std::sin(1.0);
    // Silence already stretches y by 1.005, so the loud factor is divided by it: 1.002702 / 1.005
    // is about 0.9977. On loud samples the inner ring grows in width but loses height.
    const double loudInnerY = (1 + double(0.005f) * std::cos(1.0)) / (1 + double(0.005f));
    struct Case {
        uint8_t sample;
        double outer, innerX, innerY; // ring size relative to silence
    } cases[] = {{0, 1, 1, 1},
                 {166, 1, 1, 1},
                 {167, loudOuter, loudInnerX, loudInnerY},
                 {255, loudOuter, loudInnerX, loudInnerY}};
    for (const Case &c : cases) {
        // One value in the whole first channel scales the ring evenly, so the box measures the
        // factor directly. The level stays 0, which leaves the samples as the sole cause.
        std::memset(vis.waveformData[0], c.sample, sizeof vis.waveformData[0]);
        const Passes passes = capture(0.0f);
        const Mouth outer = mouthOf(passes.outer), inner = mouthOf(passes.inner);
        EXPECT_NEAR(outer.width / outerQuiet.width, c.outer, 1e-5) << int(c.sample);
        EXPECT_NEAR(outer.height / outerQuiet.height, c.outer, 1e-5) << int(c.sample);
        EXPECT_NEAR(inner.width / innerQuiet.width, c.innerX, 1e-5) << int(c.sample);
        EXPECT_NEAR(inner.height / innerQuiet.height, c.innerY, 1e-5) << int(c.sample);
    }
}

TEST_F(TunnelGL, ColourBytesWrapInsteadOfSaturating) {
    // The outer tube's red and green are 10 and 20 times the whole part of (0.05 L)², low eight bits.
    struct OuterCase {
        // L 80 gives 4² = 16, so red is 160 and green 320 − 256 = 64. L 102 gives 5.1² = 26.01,
        // cut to 26, so 260 and 520 wrap to 4 and 8.
        float L;
        int red, green;
    } outerCases[] = {{0.0f, 0, 0}, {70.0f, 120, 240}, {80.0f, 160, 64}, {102.0f, 4, 8}};
    for (const OuterCase &c : outerCases) {
        const Passes passes = capture(1.0f, c.L);
        // An empty pass would let the loop below succeed without checking anything.
        ASSERT_FALSE(passes.outer.empty()) << "L " << c.L;
        for (const Vertex &v : passes.outer) {
            ASSERT_EQ(std::lround(v.r * 255), c.red) << "L " << c.L;
            ASSERT_EQ(std::lround(v.g * 255), c.green) << "L " << c.L;
            ASSERT_EQ(v.b, 1.0f);
            ASSERT_EQ(v.a, 1.0f);
        }
    }
    // The inner tube's grey is 20a and its alpha 255 − 10a around the ring.
    struct InnerCase {
        // The wrap falls between 12 and 13: 20 × 12 = 240 still fits a byte, 20 × 13 = 260 leaves
        // 4.
        int a, grey;
    } innerCases[] = {{0, 0}, {12, 240}, {13, 4}, {14, 24}, {15, 44}};
    const Passes passes = capture(0.0f);
    for (const InnerCase &c : innerCases) {
        // Alpha tells which a a vertex belongs to; the count makes a case fail when no vertex has
        // that alpha.
        int seen = 0;
        for (const Vertex &v : passes.inner)
            if (std::lround(v.a * 255) == 255 - 10 * c.a) {
                ++seen;
                ASSERT_EQ(std::lround(v.r * 255), c.grey) << "a " << c.a;
                ASSERT_EQ(v.r, v.g);
                ASSERT_EQ(v.r, v.b);
            }
        EXPECT_GT(seen, 0) << "a " << c.a;
    }
}

TEST_F(TunnelGL, AfterTenSecondsEachPassSetsTheUnitsByTheModeChoice) {
    const GLuint A = scene->textureA, B = scene->textureB;
    // With equal textures a swap of A and B would go unnoticed.
    ASSERT_NE(A, B);
    const GLenum array = 0, object = GL_OBJECT_LINEAR, eye = GL_EYE_LINEAR;
    struct Case {
        // The modes come in pairs with equal expectations, 0 and 19, 20 and 36, 37 and 38, 39 and
        // 55, so a limit shifted by one fails a case. 55 is the highest mode, as start() takes a
        // remainder by 56.
        int mode;
        UnitState outer0, outer1, inner0, inner1;
    } cases[] = {
        {0, {B, array, GL_BLEND}, {B, array, GL_MODULATE}, {A, array, GL_MODULATE}, {A, array, GL_DECAL}},
        {19, {B, array, GL_BLEND}, {B, array, GL_MODULATE}, {A, array, GL_MODULATE}, {A, array, GL_DECAL}},
        {20, {A, array, GL_DECAL}, {B, array, GL_MODULATE}, {A, object, GL_MODULATE}, {B, object, GL_DECAL}},
        {36, {A, array, GL_DECAL}, {B, array, GL_MODULATE}, {A, object, GL_MODULATE}, {B, object, GL_DECAL}},
        {37, {A, array, GL_DECAL}, {B, array, GL_MODULATE}, {A, object, GL_BLEND}, {B, array, GL_MODULATE}},
        {38, {A, array, GL_DECAL}, {B, array, GL_MODULATE}, {A, object, GL_BLEND}, {B, array, GL_MODULATE}},
        {39, {B, array, GL_DECAL}, {A, eye, GL_MODULATE}, {A, object, GL_BLEND}, {B, array, GL_MODULATE}},
        {55, {B, array, GL_DECAL}, {A, eye, GL_MODULATE}, {A, object, GL_BLEND}, {B, array, GL_MODULATE}},
    };
    // Eleven seconds, not ten: at 10.999 s the earlier scene's textures are still in place.
    platform::advanceVirtualClock(11000000);
    for (const Case &c : cases) {
        scene->modeChoice = c.mode;
        scene->update(60.0f, &vis, 1.0f);
        // Called by itself because draw() goes on to the inner tube and overwrites these units;
        // after draw() only the inner tube's settings can be read.
        scene->setOuterTextureUnits();
        expectUnit(unit(GL_TEXTURE0_ARB), c.outer0, "outer tube, unit 0", c.mode);
        expectUnit(unit(GL_TEXTURE1_ARB), c.outer1, "outer tube, unit 1", c.mode);
        glLoadIdentity();
        scene->draw(&vis);
        // Read before unit(), which would select unit 1 itself.
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
        expectUnit(unit(GL_TEXTURE0_ARB), c.inner0, "inner tube, unit 0", c.mode);
        expectUnit(unit(GL_TEXTURE1_ARB), c.inner1, "inner tube, unit 1", c.mode);
    }
}

TEST_F(TunnelGL, ForTenSecondsTheTexturesOfTheSceneBeforeStay) {
    // What the scene before left: its own two textures, and on unit 0 object-linear generation.
    GLuint before[2];
    glGenTextures(2, before);
    scene->multitexture.activeTexture(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, before[0]);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    scene->multitexture.activeTexture(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, before[1]);
    // Unlike unit 0's GL_REPLACE, this doesn't survive: the frame is expected to set unit 1 to
    // GL_MODULATE while keeping its texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    struct Case {
        // Times must ascend, because the step is an unsigned difference: 0, 10999, then 1 ms.
        uint32_t sinceStartMs;
        bool inherited;
    } cases[] = {{0, true}, {10999, true}, {11000, false}};
    uint32_t now = 0;
    for (const Case &c : cases) {
        frame(60.0f, 1.0f, c.sinceStartMs - now);
        now = c.sinceStartMs;
        const UnitState unit0 = unit(GL_TEXTURE0_ARB), unit1 = unit(GL_TEXTURE1_ARB);
        if (c.inherited) {
            expectUnit(unit0, {before[0], GL_OBJECT_LINEAR, GL_REPLACE}, "unit 0", scene->modeChoice);
            expectUnit(unit1, {before[1], 0, GL_MODULATE}, "unit 1", scene->modeChoice);
            // unit() reports 0 while generation is off, so the stored mode is asked for directly.
            // The query reaches unit 1 because unit() left that one active.
            GLint mode = 0;
            glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
            EXPECT_EQ(mode, GL_SPHERE_MAP) << "unit 1, " << c.sinceStartMs << " ms";
        } else {
            EXPECT_NE(unit0.texture, before[0]);
            EXPECT_NE(unit1.texture, before[1]);
        }
    }
    glDeleteTextures(2, before);
}

TEST_F(TunnelGL, FramesAtAnyLevelRaiseNoErrorAndHandGLOnlyFiniteNumbers) {
    const auto finite = [](const float *values, int count) {
        return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
    };
    // A push without its pop would show as a greater depth after the first frame.
    const int depth = integer(GL_MODELVIEW_STACK_DEPTH);
    // With the four modes, one from each group of texture settings, this covers silence, a middle
    // level and a loud one.
    for (float level : {0.0f, 60.0f, 127.0f})
        for (int mode : {0, 30, 38, 50}) {
            // start() draws a mode of its own, so the mode under test is written after it.
            scene->start(library.get());
            scene->modeChoice = mode;
            for (int f = 0; f < 240; ++f) { // 12 seconds: both texture phases
                // 7 shares no factor with 256, so 256 samples in a row take on each byte value
                // once, on both sides of the swelling limit at 167; f shifts the pattern from
                // frame to frame.
                for (int i = 0; i < visSamples; ++i)
                    vis.waveformData[0][i] = uint8_t(i * 7 + f * 13);
                frame(level, 1.0f, 50);
                ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "level " << level << ", frame " << f;
                ASSERT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), depth) << "level " << level << ", frame " << f;
                // The full capacity is checked, so entries a frame doesn't write must be finite
                // too.
                ASSERT_TRUE(finite(scene->positions, TunnelScene::arrayCapacity));
                ASSERT_TRUE(finite(scene->normals, TunnelScene::arrayCapacity));
                ASSERT_TRUE(finite(scene->texCoords, TunnelScene::arrayCapacity));
            }
        }
}

// The normal is the point divided by the square of its coordinate sum: (3, 0, 0) gives 3 / 9. The
// function is static, so neither a context nor a scene is needed. In the last case 1e-20 / 1e-40
// would still fit a float, yet the whole normal is expected to be zero.
TEST(TunnelNormal, ZeroWhereTheCoordinateSumVanishesOrTheQuotientOverflows) {
    struct Case {
        float point[3], normal[3];
    } cases[] = {
        {{1, 1, 1}, {1.0f / 9, 1.0f / 9, 1.0f / 9}},
        {{3, 0, 0}, {1.0f / 3, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{2, -1, -1}, {0, 0, 0}},
        {{1, -1, 1e-20f}, {0, 0, 0}}, // 1 / 1e-40 is past the float range
    };
    for (const Case &c : cases) {
        // The −7s show whether the function writes the zeros itself or merely leaves the output
        // alone.
        float normal[3] = {-7, -7, -7};
        TunnelScene::scaledNormal(c.point, normal);
        EXPECT_EQ(std::vector<float>(normal, normal + 3), std::vector<float>(c.normal, c.normal + 3))
            << c.point[0] << ", " << c.point[1] << ", " << c.point[2];
    }
}

} // namespace
