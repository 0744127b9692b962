// The petal fan scene on a real GL context: the petals as GL receives them (feedback mode) in silence, with a
// large spin carried over from earlier runs and loud; that the lit petals show the material's alpha rather
// than their vertex colours; that the picture does not depend on the light, material, normal and texture
// state earlier scenes leave; and the texture a start picks.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "plugin/vis.h"
#include "render/gl.h"
#include "render/rand15.h"
#include "scenes/PetalFanScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Point {
    float x, y, z;
};
using Triangle = std::vector<Point>;

class PetalFanGL : public OneSceneGLTest<PetalFanScene> {
  protected:
    std::unique_ptr<PetalFanScene> makeScene() override {
        return std::make_unique<PetalFanScene>(40.0, 64.0f, 64.0f);
    }

    // The pulse as draw reads it, without an update to move it on.
    void hold(float spin, float loudness) {
        scene->pulse.spin = spin;
        scene->pulse.loudness = loudness;
    }

    // Every polygon drawn, in eye coordinates, seen from the side so that petals lying in a plane x = const
    // keep their area: an orthographic box turned 90 degrees about y, window x standing for eye z from −120
    // to 0, window y for eye y from −20 to 20, window depth for eye x from −10 to 10.
    std::vector<Triangle> drawnFromTheSide() {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-120, 0, -20, 20, -10, 10);
        glRotatef(90, 0, 1, 0);
        std::vector<Triangle> polygons;
        for (const FeedbackPolygon &polygon : feedbackPolygons(
                 GL_3D, [&] { draw(); }, size_t(1) << 20)) {
            Triangle eye;
            for (const FeedbackVertex &v : polygon)
                eye.push_back({10 * (2 * v.z - 1), -20 + v.y / 64 * 40, -120 + v.x / 64 * 120});
            polygons.push_back(eye);
        }
        return polygons;
    }
};

bool near(const Point &a, const Point &b) {
    return std::abs(a.x - b.x) < 2e-3f && std::abs(a.y - b.y) < 2e-3f && std::abs(a.z - b.z) < 2e-3f;
}

// Whether a drawn polygon has exactly the three corners, in any order.
bool drawn(const std::vector<Triangle> &polygons, const Triangle &corners) {
    for (const Triangle &p : polygons) {
        if (p.size() != 3)
            continue;
        bool all = true;
        for (const Point &corner : corners)
            all = all && (near(p[0], corner) || near(p[1], corner) || near(p[2], corner));
        if (all)
            return true;
    }
    return false;
}

TEST_F(PetalFanGL, SecondFanOfTheFirstPassInSilenceWithALargeCarriedSpinAndLoud) {
    // Fan k = 1 of pass (0, 0), in eye coordinates (the eye 30 units back). Its petal l has the tip
    // (0.01 (l b − k L), 0.01 b L, L l / 300 + 0.5 k − 5 − (0.05 L)²) and its edge corners at x = 0.01 (l f −
    // kL) and 0.01 (l P1 − kL), y = (1 + 0.01 L) k times g and P2, z = −0.5 k − 5 − 0.01 L l, with P1 = 1.5
    // sin(0.01 S) + r, P2 = 1.5 cos(l° − 0.01 S) + r, r = 0.00008333333 l L b, b = L / 30, and f, g the
    // previous petal's P1, P2: fan 0's last, unseen petal (l = 120) hands them on to fan 1's first. Worked
    // out with a calculator; 0.01 S uses the single-precision 0.01.
    struct Case {
        float spin, loudness;
        std::vector<Triangle> petals;
        Triangle unseen; // l = 120, built but not drawn
        const char *why;
    } cases[] = {
        {0,
         0,
         {
             {{0, 0, -34.5f}, {0, -0.75f, -35.5f}, {0, 1.5f, -35.5f}}, // g = 1.5 cos 120°
             {{0, 0, -34.5f}, {0, 1.5f, -35.5f}, {0, 1.499772f, -35.5f}},
             {{0, 0, -34.5f}, {0, -0.704207f, -35.5f}, {0, -0.727214f, -35.5f}}, // l = 119: cos 118°, 119°
         },
         {{0, 0, -34.5f}, {0, -0.727214f, -35.5f}, {0, -0.75f, -35.5f}},
         "silence, no spin: every petal in the plane x = 0"},
        {36000,
         0,
         {
             // 100 and 25 whole turns leave the fans unturned; 0.01 S = 359.999992 radians, P1 = 1.438377.
             {{0, 0, -34.5f}, {0, 1.458434f, -35.5f}, {0, -0.425525f, -35.5f}},
             {{0, 0, -34.5f}, {0.014384f, -0.425525f, -35.5f}, {0.014384f, -0.400357f, -35.5f}},
             {{0, 0, -34.5f}, {1.711669f, 1.469783f, -35.5f}, {1.711669f, 1.464332f, -35.5f}},
         },
         {{0, 0, -34.5f}, {1.726052f, 1.464332f, -35.5f}, {1.726052f, 1.458434f, -35.5f}},
         "a spin carried over from earlier runs, at the first frame of this one"},
        {0,
         60,
         {
             // b = 2; the pass scales x and y by 1.3 and the fan moves 0.3 along z: eye (1.3 x, 1.3 y, z
             // − 29.7).
             {{-0.78f, 1.56f, -43.2f}, {-0.78f, 0.936f, -35.2f}, {-0.78f, 3.12f, -35.2f}}, // g = −0.75 + 1.2
             {{-0.754f, 1.56f, -43.0f}, {-0.78f, 3.12f, -35.8f}, {-0.77987f, 3.140325f, -35.8f}},
             {{2.314f, 1.56f, -19.4f}, {1.04546f, 0.989649f, -106.6f}, {1.06093f, 0.962594f, -106.6f}},
         },
         {{2.34f, 1.56f, -19.2f}, {1.0764f, 0.962594f, -107.2f}, {1.092f, 0.936f, -107.2f}},
         "loudness 60: longer, wider petals, the fan moved sideways"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const float carried = c.spin;
        scene->pulse.spin = carried;
        ASSERT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->pulse.spin, carried) << "start keeps the spin";
        hold(c.spin, c.loudness);
        const std::vector<Triangle> polygons = drawnFromTheSide();
        for (size_t p = 0; p < c.petals.size(); ++p)
            EXPECT_TRUE(drawn(polygons, c.petals[p])) << "petal " << p;
        EXPECT_FALSE(drawn(polygons, c.unseen)) << "the 121st petal only carries the edge on";
    }
}

TEST_F(PetalFanGL, LitPetalsShowTheMaterialsAlphaNotTheirVertexColours) {
    hold(0, 0);
    draw();
    // In silence the colour array holds PastelHues[1] at 0.6 ...
    for (int n = 0; n < PetalFanScene::vertexCount; ++n) {
        ASSERT_EQ(std::vector<float>(scene->petalColours[n], scene->petalColours[n] + 4),
                  (std::vector<float>{1.0f, 0.75f, 0.5f, 0.6f}))
            << "vertex " << n;
    }
    // ... but lighting is on with colour material off, so GL receives the lit colour, whose alpha is the
    // diffuse alpha of the material ring order leaves: 0.8.
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 1, 0.1, 100);
    const std::vector<FeedbackPolygon> polygons = feedbackPolygons(
        GL_3D_COLOR, [&] { draw(); }, size_t(1) << 20);
    ASSERT_FALSE(polygons.empty());
    for (const FeedbackPolygon &polygon : polygons)
        for (const FeedbackVertex &v : polygon)
            ASSERT_FLOAT_EQ(v.a, 0.8f);
}

TEST_F(PetalFanGL, ThePictureIsTheSameWhateverLightMaterialNormalsAndTexturesEarlierScenesLeft) {
    // Loud, so that the fans are scaled unevenly and normalisation changes the sphere maps.
    static float otherNormals[PetalFanScene::vertexCount][3];
    for (auto &normal : otherNormals) {
        normal[0] = 0.6f;
        normal[1] = 0.0f;
        normal[2] = 0.8f;
    }
    struct Prelude {
        const char *what;
        std::function<void()> leave;
    } preludes[] = {
        {"nothing", [] {}},
        {"another current normal", [] { glNormal3f(1, 0, 0); }},
        {"a normal array of another scene",
         [] {
             glNormalPointer(GL_FLOAT, 0, otherNormals);
             glEnableClientState(GL_NORMAL_ARRAY);
         }},
        {"colour material on, tracking a faint colour",
         [] {
             glEnable(GL_COLOR_MATERIAL);
             glColor4f(0.2f, 0.4f, 0.6f, 0.3f);
         }},
        {"another material, untracked",
         [] {
             const GLfloat faint[] = {0.3f, 0.3f, 0.3f, 0.4f};
             glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, faint);
         }},
        {"normalisation off", [] { glDisable(GL_NORMALIZE); }},
        {"normalisation on", [] { glEnable(GL_NORMALIZE); }},
        {"both units untextured",
         [this] {
             for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
                 scene->multitexture.activeTexture(unit);
                 glDisable(GL_TEXTURE_2D);
             }
         }},
        {"GL_LIGHT0 elsewhere and coloured",
         [] {
             const GLfloat elsewhere[] = {30, -20, 5, 1}, red[] = {1, 0, 0, 1};
             glLightfv(GL_LIGHT0, GL_POSITION, elsewhere);
             glLightfv(GL_LIGHT0, GL_DIFFUSE, red);
             glLightfv(GL_LIGHT0, GL_AMBIENT, red);
         }},
    };
    std::vector<uint8_t> reference;
    for (const Prelude &prelude : preludes) {
        SCOPED_TRACE(prelude.what);
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45, 1, 0.1, 100);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        prelude.leave();
        hold(40, 60);
        draw();
        glDisableClientState(GL_NORMAL_ARRAY);
        std::vector<uint8_t> rgba(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (reference.empty()) {
            size_t lit = 0;
            for (size_t i = 0; i < rgba.size(); i += 4)
                lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60;
            ASSERT_GT(lit, rgba.size() / 4 / 10) << "the petals show";
            reference = rgba;
            continue;
        }
        size_t different = 0;
        for (size_t i = 0; i < rgba.size(); ++i)
            different += rgba[i] != reference[i];
        EXPECT_EQ(different, 0u) << "colour channels that differ from the picture after " << preludes[0].what;
    }
}

TEST_F(PetalFanGL, LightsWithTheStateRingOrderLeavesWhateverTheMatrixAndCurrentState) {
    // Another scene's light and material, and a model-view matrix away from the identity.
    const GLfloat elsewhere[] = {5, 6, 7, 1}, grey[] = {0.5f, 0.5f, 0.5f, 0.5f};
    glLightfv(GL_LIGHT0, GL_POSITION, elsewhere);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, grey);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 3);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);

    hold(0, 0);
    scene->draw(&vis);

    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_EQ(std::vector<float>(position, position + 4), (std::vector<float>{3, 3, 3, 1}))
        << "where the metaball surface puts it, in eye coordinates";
    // The metaball lattice's surface colour in silence, (1, 0.75, 0.5) at 0.8, its specular and shininess.
    const struct {
        GLenum parameter;
        std::vector<float> value;
    } material[] = {
        {GL_AMBIENT, {1, 0.75f, 0.5f, 0.8f}},
        {GL_DIFFUSE, {1, 0.75f, 0.5f, 0.8f}},
        {GL_SPECULAR, {1, 1, 1, 0}},
        {GL_SHININESS, {120}},
    };
    for (GLenum face : {GL_FRONT, GL_BACK})
        for (const auto &m : material) {
            GLfloat value[4] = {};
            glGetMaterialfv(face, m.parameter, value);
            EXPECT_EQ(std::vector<float>(value, value + m.value.size()), m.value)
                << "face 0x" << std::hex << face << ", parameter 0x" << m.parameter;
        }
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "switched off after the petals";
}

TEST_F(PetalFanGL, StartDrawsOneNumberForTheTexture) {
    // First result of the generator (state × 214013 + 2531011, bits 16 to 30) from each seed, worked out in a
    // python shell: seed 0 gives 38, seed 1 gives 41, seed 2 gives 45, seed 5 gives 54. Mode r % 10.
    struct Case {
        uint32_t seed;
        int mode, texture; // TextureLibrary index
    } cases[] = {{0, 8, 6}, {1, 1, 0}, {2, 5, 1}, {5, 4, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        seedRand15(c.seed);
        EXPECT_TRUE(scene->start(library()));
        EXPECT_EQ(scene->mode, c.mode);
        EXPECT_EQ(scene->petalTexture, library()->texture(c.texture));
    }
}

} // namespace
