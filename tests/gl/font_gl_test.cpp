// The bitmap font with a real GL context: the atlas it uploads, and the quads print sends, caught in
// feedback mode. One font (Arial, 42 pixels, bold, as the message scene makes it) on one offscreen context
// serves the whole suite.
#include "feedback.h"
#include "offscreen_context.h"
#include "platform/glyphs.h"
#include "render/gl.h"
#include "resources/BitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int atlas = BitmapFont::atlasSize;

// A vertex as feedback mode reports it, moved back into the font's own units.
struct Corner {
    float x, y, z, s, t;
    auto operator<=>(const Corner &) const = default;
};
void PrintTo(const Corner &c, std::ostream *out) {
    *out << "(" << c.x << ", " << c.y << ", " << c.z << " | " << c.s << ", " << c.t << ")";
}

class FontGL : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        context = std::make_unique<OffscreenContext>();
        if (!context->ready())
            return;
        try {
            font = std::make_unique<BitmapFont>("Arial", 42, true, false);
        } catch (const FontError &error) {
            fontError = error.what();
        }
    }
    static void TearDownTestSuite() {
        font.reset();
        context.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(context->ready()) << "no offscreen GL context";
        ASSERT_TRUE(font) << fontError;
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }

    // Level 0 of the atlas, RGBA, texture row 0 (t = 0) first.
    static std::vector<uint8_t> atlasTexels() {
        std::vector<uint8_t> texels(size_t(atlas) * atlas * 4);
        glBindTexture(GL_TEXTURE_2D, font->atlas());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
    // The red of the texel under column x of the rendered bitmap's row y, counted from its top.
    static uint8_t inkAt(const std::vector<uint8_t> &texels, int x, int y) {
        return texels[(size_t(atlas - 1 - y) * atlas + x) * 4];
    }

    // The polygons the drawing sends, in object coordinates: an orthographic view that maps one unit to one
    // window pixel, large enough that nothing is clipped.
    static std::vector<std::vector<Corner>> feedback(const std::function<void()> &draw) {
        constexpr float margin = 100.0f;
        glViewport(0, 0, 8192, 1024);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-margin, 8192 - margin, -margin, 1024 - margin, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        std::vector<std::vector<Corner>> polygons;
        for (const FeedbackPolygon &drawn : feedbackPolygons(GL_3D_COLOR_TEXTURE, draw)) {
            std::vector<Corner> &polygon = polygons.emplace_back();
            for (const FeedbackVertex &f : drawn)
                polygon.push_back({f.x - margin, f.y - margin, f.z, f.s, f.t});
        }
        return polygons;
    }

    static std::set<Corner> corners(const std::vector<std::vector<Corner>> &polygons) {
        std::set<Corner> all;
        for (const auto &polygon : polygons)
            all.insert(polygon.begin(), polygon.end());
        return all;
    }

    static double area(const std::vector<std::vector<Corner>> &polygons) {
        double total = 0;
        for (const auto &p : polygons)
            for (size_t v = 0; v < p.size(); ++v) {
                const Corner &a = p[v], &b = p[(v + 1) % p.size()];
                total += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
            }
        return std::abs(total);
    }

    static int integerParameter(GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    static inline std::unique_ptr<OffscreenContext> context;
    static inline std::unique_ptr<BitmapFont> font;
    static inline std::string fontError;
};

TEST_F(FontGL, AtlasIsAMipmappedGreyTextureWithAlphaFromTheGreyLevel) {
    EXPECT_EQ(font->cellHeight(), 55);
    glBindTexture(GL_TEXTURE_2D, font->atlas());
    EXPECT_EQ(integerParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(integerParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(integerParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(integerParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    for (int level = 0, side = atlas; side >= 1; ++level, side /= 2) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, side) << "level " << level;
        EXPECT_EQ(height, side) << "level " << level;
    }

    const std::vector<uint8_t> texels = atlasTexels();
    int lit = 0;
    for (size_t p = 0; p < texels.size(); p += 4) {
        ASSERT_EQ(texels[p + 1], texels[p]) << p / 4;
        ASSERT_EQ(texels[p + 2], texels[p]) << p / 4;
        ASSERT_EQ(texels[p + 3], texels[p]) << p / 4;
        lit += texels[p] != 0;
    }
    EXPECT_GT(lit, 1000);
}

TEST_F(FontGL, TheCornersOfAPointAtAnUprightA) {
    const int width = font->charWidth('A');
    const BitmapFont::GlyphCorners &a = font->corners('A');
    // Top left, top right, bottom right, bottom left: one glyph cell of the atlas, t falling downwards.
    EXPECT_FLOAT_EQ(a[1][0] - a[0][0], float(width) / atlas);
    EXPECT_FLOAT_EQ(a[0][1] - a[3][1], 55.0f / atlas);
    EXPECT_EQ(a[1][1], a[0][1]);
    EXPECT_EQ(a[2][0], a[1][0]);
    EXPECT_EQ(a[3][0], a[0][0]);
    EXPECT_EQ(a[2][1], a[3][1]);

    const int left = int(a[0][0] * atlas), top = int((1.0f - a[0][1]) * atlas);
    const std::vector<uint8_t> texels = atlasTexels();
    // Each row's ink span, from the top of the cell down.
    std::vector<int> spans;
    int brightest = 0;
    for (int y = top; y < top + 55; ++y) {
        int first = -1, last = -1;
        for (int x = left; x < left + width; ++x) {
            const int ink = inkAt(texels, x, y);
            brightest = std::max(brightest, ink);
            if (ink > 128) {
                last = x;
                if (first < 0)
                    first = x;
            }
        }
        if (first >= 0)
            spans.push_back(last - first + 1);
    }
    EXPECT_EQ(brightest, 255);
    ASSERT_GT(spans.size(), 20u);
    EXPECT_LT(spans.front() * 3, spans.back()); // the apex above, the feet below
}

TEST_F(FontGL, NothingOutsideThePlacedCells) {
    int widths[256];
    for (int c = 0; c < 256; ++c)
        widths[c] = font->charWidth(static_cast<unsigned char>(c));
    const int gap = 2;
    const GlyphLayout layout = layoutGlyphs(widths, font->cellHeight(), gap);
    ASSERT_GT(layout.placed, 0);
    ASSERT_LT(layout.placed, 256); // the ninth row fills before the last characters

    // Glyphs may overhang their advance width into the gap between cells, as they do in GDI.
    std::vector<bool> inside(size_t(atlas) * atlas, false);
    for (int c = 0; c < layout.placed; ++c) {
        const GlyphCell &cell = layout.cells[c];
        for (int y = cell.top; y < cell.top + font->cellHeight(); ++y)
            for (int x = std::max(cell.left - gap, 0); x < std::min(cell.right + gap, atlas); ++x)
                inside[size_t(y) * atlas + x] = true;
    }
    const std::vector<uint8_t> texels = atlasTexels();
    int outside = 0;
    for (int y = 0; y < atlas; ++y)
        for (int x = 0; x < atlas; ++x)
            outside += !inside[size_t(y) * atlas + x] && inkAt(texels, x, y) != 0;
    EXPECT_EQ(outside, 0);

    for (int c = layout.placed; c < 256; ++c) {
        const BitmapFont::GlyphCorners &unplaced = font->corners(static_cast<unsigned char>(c));
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(unplaced[k][0] == 0.0f && unplaced[k][1] == 0.0f) << c;
    }
}

TEST_F(FontGL, PrintSendsOneTexturedQuadPerCharacterFromThePen) {
    glBindTexture(GL_TEXTURE_2D, 0);
    const auto polygons = feedback([] { font->print(0, 0, "AB"); });
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), font->atlas());

    const float a = float(font->charWidth('A')), b = float(font->charWidth('B')), h = 55.0f;
    EXPECT_EQ(font->pen(), (BitmapFont::Pen{a + b, 0.0f}));
    const BitmapFont::GlyphCorners &ca = font->corners('A'), &cb = font->corners('B');
    // z = 0 lands mid-way between near and far. Feedback may split a quad into triangles (Mesa does), so
    // the quads are checked by their distinct corners and the area they cover.
    const std::set<Corner> expected = {
        {0, h, 0.5f, ca[0][0], ca[0][1]},     {a, h, 0.5f, ca[1][0], ca[1][1]},
        {a, 0, 0.5f, ca[2][0], ca[2][1]},     {0, 0, 0.5f, ca[3][0], ca[3][1]},
        {a, h, 0.5f, cb[0][0], cb[0][1]},     {a + b, h, 0.5f, cb[1][0], cb[1][1]},
        {a + b, 0, 0.5f, cb[2][0], cb[2][1]}, {a, 0, 0.5f, cb[3][0], cb[3][1]},
    };
    EXPECT_EQ(corners(polygons), expected);
    EXPECT_DOUBLE_EQ(area(polygons), double(a + b) * h);
}

TEST_F(FontGL, PrintOfNothingDrawsNothingAndLeavesThePenWhereItWasPut) {
    const auto polygons = feedback([] { font->print(12.5f, -7.0f, "%s", ""); });
    EXPECT_TRUE(polygons.empty());
    EXPECT_EQ(font->pen(), (BitmapFont::Pen{12.5f, -7.0f}));
}

TEST_F(FontGL, LongTextIsCutAt255Characters) {
    const std::string tail(300, 'i');
    struct Case {
        std::function<void()> print;
        double width; // of the first 255 characters
    } cases[] = {
        {[] { font->print(0, 0, "%0400d", 7); }, 255.0 * font->charWidth('0')},
        {[&] { font->print(0, 0, "AB%s", tail.c_str()); },
         double(font->charWidth('A') + font->charWidth('B')) + 253.0 * font->charWidth('i')},
    };
    for (const Case &c : cases) {
        const auto polygons = feedback(c.print);
        EXPECT_EQ(double(font->pen().x), c.width);
        EXPECT_NEAR(area(polygons), c.width * 55.0, 1e-3);
    }
}

TEST_F(FontGL, AFontThatCannotBeMadeRaisesItsMessage) {
    platform::setGlyphFontDirectory("/nonexistent/fonts");
    try {
        BitmapFont missing("Arial", 42, true, false);
        ADD_FAILURE() << "no error";
    } catch (const FontError &error) {
        EXPECT_EQ(error.failure, platform::GlyphFailure::font);
        EXPECT_STREQ(error.what(), "Font failed to create truetype");
    }
    platform::setGlyphFontDirectory("");
}

} // namespace
