// The message scene on a real GL context: the fade of its alpha over the scene clock, the message each of ten
// runs shows (the text as GL receives it, glyph by glyph), where the five copies of the line land and how
// they drift and recede (feedback mode), the texture units and masks its draw sets and leaves, and that a
// font the system cannot make fails Init with the font's own message instead of taking the host down.
#include "feedback.h"
#include "scene_gl_fixture.h"

#include "platform/glyphs.h"
#include "platform/platform.h"
#include "plugin/vis.h"
#include "render/gl.h"
#include "scenes/MessageScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One glyph quad as drawn, in eye coordinates, with the atlas corner it starts from.
struct GlyphQuad {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f, z = 0.0f;
    float sLeft = 1e9f, tTop = -1e9f;
    float alpha = 0.0f;
};

class MessageGL : public SceneGLTest {
  protected:
    // One update with the scene clock moved on by microseconds since the last.
    void update(MessageScene &scene, float level, uint64_t microseconds) {
        platform::advanceVirtualClock(microseconds);
        scene.update(level, &vis, 1.0f);
    }

    void drawOnIdentity(MessageScene &scene) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        scene.draw(&vis);
    }

    // How many polygons feedback makes of one unclipped quad of the font (Mesa splits quads into triangles).
    static size_t polygonsPerQuad(BitmapFont &font) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(0.01f, 0.01f, 0.01f);
        return feedbackPolygons(GL_3D, [&] { font.print(0, 0, "A"); }).size();
    }

    // The draw in feedback mode through an orthographic box of ±20 units around the eye, so that nothing is
    // clipped, as glyph quads in eye coordinates in the order drawn.
    std::vector<GlyphQuad> drawnQuads(MessageScene &scene) {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-extent, extent, -extent, extent, -extent, extent);
        const size_t perQuad = polygonsPerQuad(*scene.font);
        EXPECT_GT(perQuad, 0u);
        const std::vector<FeedbackPolygon> drawn =
            feedbackPolygons(GL_3D_COLOR_TEXTURE, [&] { drawOnIdentity(scene); });
        EXPECT_EQ(drawn.size() % std::max<size_t>(perQuad, 1), 0u);

        std::vector<GlyphQuad> quads(drawn.size() / std::max<size_t>(perQuad, 1));
        for (size_t p = 0; p < quads.size() * perQuad; ++p) {
            GlyphQuad &quad = quads[p / perQuad];
            for (const FeedbackVertex &w : drawn[p]) {
                const float x = w.x / 64 * 2 * extent - extent, y = w.y / 64 * 2 * extent - extent;
                quad.left = std::min(quad.left, x);
                quad.right = std::max(quad.right, x);
                quad.bottom = std::min(quad.bottom, y);
                quad.top = std::max(quad.top, y);
                quad.z = -(2 * w.z - 1) * extent;
                quad.sLeft = std::min(quad.sLeft, w.s);
                quad.tTop = std::max(quad.tTop, w.t);
                quad.alpha = w.a;
            }
        }
        return quads;
    }

    static constexpr float extent = 20.0f;
    winampVisModule vis{};
};

TEST_F(MessageGL, TheAlphaRisesToATenthAtTenSecondsAndIsGoneFromTwenty) {
    // a = 0.05 t; alpha = a (1 − a) × 4 × 0.1, worked out by hand; GL draws a negative alpha as 0.
    struct Case {
        uint64_t seconds;
        float alpha, drawnAlpha;
    } cases[] = {
        {0, 0.0f, 0.0f},      {5, 0.075f, 0.075f}, {10, 0.1f, 0.1f},
        {15, 0.075f, 0.075f}, {20, 0.0f, 0.0f},    {30, -0.3f, 0.0f}, // 1.5 × −0.5 × 0.4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        MessageScene scene(40.0, 64.0f, 64.0f);
        scene.start(library());
        update(scene, 60.0f, c.seconds * 1000000u);
        EXPECT_FLOAT_EQ(scene.pulse.clockTotal, float(c.seconds));

        const std::vector<GlyphQuad> quads = drawnQuads(scene);
        ASSERT_FALSE(quads.empty());
        for (const GlyphQuad &quad : quads)
            ASSERT_NEAR(quad.alpha, c.drawnAlpha, 1e-6);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0.5f);
        EXPECT_FLOAT_EQ(colour[1], 0.7f);
        EXPECT_FLOAT_EQ(colour[2], 1.0f);
        EXPECT_NEAR(colour[3], c.alpha, 1e-6);
    }
}

TEST_F(MessageGL, TenRunsShowTheMessagesInTurnAndPrintEachOneExactly) {
    // The first start moves lineIndex from 0 to 1; the ninth wraps to 0, the tenth shows line 1 again.
    struct Run {
        int lineIndex;
        const char *text;
    } runs[] = {
        {1, "Liquify your Mind with the light Power"},
        {2, "::The Blue ::/:: the Red ::"},
        {3, "Liquifying rythems"},
        {4, "Musicflow <.........>  Mindflow"},
        {5, "Tannix :: music made visible"},
        {6, "Thx to all the Artist with their pictures"},
        {7, "Pictures :: painted by the Tannix asset generator"},
        {8, "Liquifying rythems :: shock your mind"},
        {0, "The Rythm is taking you to another Dimension"},
        {1, "Liquify your Mind with the light Power"},
    };
    MessageScene scene(40.0, 64.0f, 64.0f);
    int number = 0;
    for (const Run &run : runs) {
        SCOPED_TRACE(testing::Message() << "run " << ++number);
        EXPECT_TRUE(scene.start(library()));
        scene.reset();
        EXPECT_EQ(scene.lineIndex, run.lineIndex);
        EXPECT_STREQ(scene.message(), run.text);

        // Five copies of the line, each character one quad starting at its own atlas cell.
        update(scene, 60.0f, 10000000u);
        const std::vector<GlyphQuad> quads = drawnQuads(scene);
        const size_t length = std::strlen(run.text);
        ASSERT_EQ(quads.size(), 5 * length);
        for (size_t q = 0; q < quads.size(); ++q) {
            const unsigned char c = static_cast<unsigned char>(run.text[q % length]);
            const BitmapFont::GlyphCorners &cell = scene.font->corners(c);
            ASSERT_FLOAT_EQ(quads[q].sLeft, cell[0][0])
                << "quad " << q << " '" << run.text[q % length] << "'";
            ASSERT_FLOAT_EQ(quads[q].tTop, cell[0][1]) << "quad " << q << " '" << run.text[q % length] << "'";
        }
    }
}

TEST_F(MessageGL, FiveCopiesAtThreeDepthsDriftLeftWithTheClockAndRecedeWithTheLoudness) {
    // Eye coordinates of the line: its left edge 2 − 0.7 t − 0.65 (the −65 font pixels at 0.01), its foot at
    // −0.35 and its top 55 pixels higher at 0.2; copies at −6 (two), −3 (two) and 0 (one), each pushed back
    // by 0.1 a step of loudness.
    struct Case {
        float level;
        uint64_t seconds;
        float left;
        std::map<float, int> copiesAtDepth;
    } cases[] = {
        {0.0f, 0, 1.35f, {{-6.0f, 2}, {-3.0f, 2}, {0.0f, 1}}},
        {0.0f, 10, -5.65f, {{-6.0f, 2}, {-3.0f, 2}, {0.0f, 1}}},
        {60.0f, 10, -5.65f, {{-12.0f, 2}, {-9.0f, 2}, {-6.0f, 1}}},
        {127.0f, 20, -12.65f, {{-18.7f, 2}, {-15.7f, 2}, {-12.7f, 1}}},
    };
    const char *text = "Liquify your Mind with the light Power"; // the first run's line
    const size_t length = std::strlen(text);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.seconds << " s");
        MessageScene scene(40.0, 64.0f, 64.0f);
        scene.start(library());
        update(scene, c.level, c.seconds * 1000000u);
        const float width = 0.01f * float(scene.font->textWidth(text));

        const std::vector<GlyphQuad> quads = drawnQuads(scene);
        ASSERT_EQ(quads.size(), 5 * length);
        std::map<float, int> copies;
        for (size_t first = 0; first < quads.size(); first += length) {
            // The glyphs of one copy lie side by side on one line, at one depth.
            const GlyphQuad &start = quads[first], &end = quads[first + length - 1];
            EXPECT_NEAR(start.left, c.left, 1e-3);
            EXPECT_NEAR(end.right, c.left + width, 1e-3);
            for (size_t q = first; q < first + length; ++q) {
                EXPECT_NEAR(quads[q].bottom, -0.35f, 1e-3);
                EXPECT_NEAR(quads[q].top, 0.2f, 1e-3);
                EXPECT_NEAR(quads[q].z, start.z, 1e-3);
                if (q > first) {
                    EXPECT_NEAR(quads[q].left, quads[q - 1].right, 1e-3);
                }
            }
            bool known = false;
            for (const auto &[depth, count] : c.copiesAtDepth)
                if (std::abs(start.z - depth) < 1e-3f) {
                    ++copies[depth];
                    known = true;
                }
            EXPECT_TRUE(known) << "a copy at z = " << start.z;
        }
        EXPECT_EQ(copies, c.copiesAtDepth);
    }
}

TEST_F(MessageGL, DrawSetsItsUnitsAndLeavesBlendingOffAndDepthWritesOn) {
    MessageScene scene(40.0, 64.0f, 64.0f);
    // What an earlier scene may leave: lighting and fog on, arrays on, unit 1 active and textured with
    // generated coordinates, unit 0 untextured in another mode, depth test on, another blend function.
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene.multitexture.clientActiveTexture(unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    scene.multitexture.activeTexture(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    scene.multitexture.activeTexture(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);

    scene.start(library());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_EQ(glInteger(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        scene.multitexture.clientActiveTexture(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit - GL_TEXTURE0_ARB;
    }

    update(scene, 60.0f, 16667);
    const GLint depth = glInteger(GL_MODELVIEW_STACK_DEPTH);
    drawOnIdentity(scene);
    EXPECT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), depth);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(readTextureUnit(scene.multitexture, GL_TEXTURE0_ARB),
              (TextureUnitState{true, scene.font->atlas(), false, false, GL_SPHERE_MAP, GL_SPHERE_MAP,
                                GL_MODULATE}));
    EXPECT_EQ(readTextureUnit(scene.multitexture, GL_TEXTURE1_ARB),
              (TextureUnitState{false, 0, false, false, GL_SPHERE_MAP, GL_SPHERE_MAP, GL_DECAL}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
}

// Builds the plug-in with no font to be had: Init fails with the font's message, leaves nothing behind and
// succeeds when asked again with the fonts back.
TEST(MessageSceneInit, AFontThatCannotBeMadeFailsInitWithItsMessage) {
    std::vector<platform::MessageRequest> messages;
    platform::setMessageAnswerer([&](const platform::MessageRequest &request) {
        messages.push_back(request);
        return int(platform::answerNo);
    });
    winampVisModule *vis = winampVisGetHeader()->getModule(0);
    platform::setGlyphFontDirectory("/nonexistent/fonts");
    const int withoutFonts = vis->Init(vis);
    platform::setGlyphFontDirectory("");
    if (withoutFonts == 0)
        vis->Quit(vis);
    const int withFonts = vis->Init(vis);
    if (withFonts == 0)
        vis->Quit(vis);
    platform::setMessageAnswerer(nullptr);

    EXPECT_EQ(withoutFonts, 1);
    EXPECT_EQ(withFonts, 0);
    ASSERT_EQ(messages.size(), 3u); // the question about full screen, the failure, the question again
    EXPECT_EQ(messages[1].caption, "ERROR");
    EXPECT_EQ(messages[1].text, "Font failed to create truetype");
}

} // namespace
