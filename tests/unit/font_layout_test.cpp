// The bitmap font without GL: the atlas layout as a pure function, and the glyph canvas that feeds it —
// here FreeType with Liberation Sans, which has to give Arial's widths and GDI's cell for the layout to
// come out as it does on Windows.
#include "platform/glyphs.h"
#include "resources/BitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int atlas = platform::GlyphCanvas::size;

std::vector<int> uniformWidths(int width) { return std::vector<int>(256, width); }

std::set<int> rowTops(const GlyphLayout &layout) {
    std::set<int> tops;
    for (int c = 0; c < layout.placed; ++c)
        tops.insert(layout.cells[c].top);
    return tops;
}

TEST(FontLayout, CellHeightIsTheFontHeightTimesFourThirdsTruncated) {
    struct Case {
        int height, cellHeight;
    } cases[] = {{42, 55}, {12, 15}, {384, 511}, {399, 531}, {400, 533}};
    for (const Case &c : cases)
        EXPECT_EQ(glyphCellHeight(c.height), c.cellHeight) << c.height;
}

// Twenty-pixel characters two apart: 23 to a row, the last right edge at 504.
TEST(FontLayout, RowsFollowEachOtherWhileTheyEndInsideTheAtlas) {
    struct Case {
        int glyphHeight, rows, placed;
    } cases[] = {
        {55, 9, 207},  // height 42: the ninth row ends at 495, a tenth would end at 550
        {15, 12, 256}, // room for 34 rows; the characters run out first
        {128, 3, 69},  // a fourth row would end exactly at 512
        {511, 1, 23},  // 511 < 512: one row
        {512, 0, 0},   // not even one
    };
    const std::vector<int> widths = uniformWidths(20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.glyphHeight);
        const GlyphLayout layout = layoutGlyphs(widths.data(), c.glyphHeight, 2);
        EXPECT_EQ(layout.placed, c.placed);
        EXPECT_EQ(int(rowTops(layout).size()), c.rows);
        for (int code = 0; code < layout.placed; ++code) {
            const GlyphCell &cell = layout.cells[code];
            EXPECT_EQ(cell.top % c.glyphHeight, 0);
            EXPECT_LT(cell.top + c.glyphHeight, atlas);
            EXPECT_LT(cell.right, atlas);
            EXPECT_EQ(cell.right - cell.left, 20);
        }
    }
}

TEST(FontLayout, NineRowsOfFiftyFiveForHeightFortyTwo) {
    const std::vector<int> widths = uniformWidths(20);
    const GlyphLayout layout = layoutGlyphs(widths.data(), glyphCellHeight(42), 2);
    const std::set<int> tops = rowTops(layout);
    EXPECT_EQ(tops, (std::set<int>{0, 55, 110, 165, 220, 275, 330, 385, 440}));
    EXPECT_EQ(*tops.rbegin() + 55, 495);
}

TEST(FontLayout, NoCharacterFindsRoomAtHeightFourHundredOrMore) {
    const std::vector<int> widths = uniformWidths(20);
    for (int height : {400, 401, 1000})
        EXPECT_EQ(layoutGlyphs(widths.data(), glyphCellHeight(height), 2).placed, 0) << height;
}

// Character 0 is 500 wide, the others 10 but character 1: a character follows its neighbour after the gap
// while its right edge stays below 512; otherwise it opens the next row at the left edge.
TEST(FontLayout, ARowEndsWhenTheNextRightEdgeWouldReachTheAtlasEdge) {
    struct Case {
        int width1, gap;
        GlyphCell cell1, cell2;
    } cases[] = {
        {9, 2, {502, 511, 0}, {0, 10, 55}},
        {10, 2, {0, 10, 55}, {12, 22, 55}},
        {7, 4, {504, 511, 0}, {0, 10, 55}},
        {8, 4, {0, 8, 55}, {12, 22, 55}},
    };
    auto edges = [](const GlyphCell &cell) { return std::vector<int>{cell.left, cell.right, cell.top}; };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width1 << " gap " << c.gap);
        std::vector<int> widths = uniformWidths(10);
        widths[0] = 500;
        widths[1] = c.width1;
        const GlyphLayout layout = layoutGlyphs(widths.data(), 55, c.gap);
        EXPECT_EQ(edges(layout.cells[0]), (std::vector<int>{0, 500, 0}));
        EXPECT_EQ(edges(layout.cells[1]), edges(c.cell1));
        EXPECT_EQ(edges(layout.cells[2]), edges(c.cell2));
    }
}

// Arial Bold at a 42-pixel cell, as GDI makes it: the em is 42 / ((1854 + 434) / 2048) pixels,
// rounded to 38 for hinting, and the ascent is 1854 units of it.
constexpr double arialBoldCellUnits = 1854 + 434;
constexpr double em42 = 42.0 / (arialBoldCellUnits / 2048.0);
constexpr int ascent42 = 34; // round(1854 × 38 / 2048)
constexpr int cellHeight42 = 42;

class FontGlyphs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(canvas.open("Arial", 42, 900, false), platform::GlyphFailure::none);
        ASSERT_EQ(canvas.charWidths(widths), platform::GlyphFailure::none);
    }

    // The rows and columns of the canvas where anything is drawn: {top, bottom, left, right}, inclusive;
    // empty when nothing is.
    std::vector<int> inkBox() {
        const std::vector<uint8_t> bits = canvas.pixels();
        int top = atlas, bottom = -1, left = atlas, right = -1;
        for (int y = 0; y < atlas; ++y)
            for (int x = 0; x < atlas; ++x)
                if (bits[(size_t(y) * atlas + x) * 4] != 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (bottom < 0)
            return {};
        return {top, bottom, left, right};
    }

    platform::GlyphCanvas canvas;
    int widths[256] = {};
};

// Arial Bold's advance widths in font units; Liberation Sans Bold has to come within a pixel of them.
// Codes 128–159 are Windows-1252 characters, not control codes.
TEST_F(FontGlyphs, WidthsAreArialBoldsAtTheCellsEm) {
    struct Case {
        unsigned char code;
        int units;
    } cases[] = {
        {'A', 1479},  // 27.15 pixels
        {'B', 1479},  // 27.15
        {' ', 569},   // 10.44
        {'0', 1139},  // 20.91
        {0xA0, 569},  // no-break space
        {0x80, 1139}, // euro sign
        {0x85, 2048}, // ellipsis, a whole em
        {0x96, 1139}, // en dash
        {0x97, 2048}, // em dash
        {0x99, 2048}, // trade mark sign
    };
    for (const Case &c : cases)
        EXPECT_NEAR(widths[c.code], c.units * em42 / 2048.0, 1.0) << int(c.code);
}

TEST_F(FontGlyphs, ControlAndUndefinedCodesShowTheMissingGlyphBox) {
    for (unsigned char code : {0x00, 0x01, 0x0D, 0x1F, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        SCOPED_TRACE(int(code));
        EXPECT_EQ(widths[code], widths[0x01]);
        EXPECT_GT(widths[code], 0);
        platform::GlyphCanvas fresh;
        ASSERT_EQ(fresh.open("Arial", 42, 900, false), platform::GlyphFailure::none);
        fresh.draw(code, 100, 100);
        const std::vector<uint8_t> bits = fresh.pixels();
        EXPECT_NE(std::count_if(bits.begin(), bits.end(), [](uint8_t v) { return v != 0; }), 0);
    }
}

TEST_F(FontGlyphs, ACharacterHangsFromTheTopOfItsCellOnTheBaseline) {
    canvas.draw('H', 10, 20);
    const std::vector<int> box = inkBox();
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[1], 20 + ascent42 - 1); // standing on the baseline
    // Cap height 1466 units, which hinting puts on a whole pixel.
    EXPECT_NEAR(box[0], 20 + ascent42 - 1466 * 38 / 2048.0, 1.5);
    EXPECT_GE(box[2], 10);
    EXPECT_LT(box[3], 10 + widths[int('H')]);
}

TEST_F(FontGlyphs, EveryCharacterStaysInsideItsCellHeight) {
    for (int c = 0; c < 256; ++c)
        canvas.draw(static_cast<unsigned char>(c), 200, 100);
    const std::vector<int> box = inkBox();
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GE(box[0], 100);
    EXPECT_LT(box[1], 100 + cellHeight42);
}

TEST_F(FontGlyphs, WhiteOnBlackWithTheCellPaintedFirst) {
    const std::vector<uint8_t> empty = canvas.pixels();
    EXPECT_EQ(empty, std::vector<uint8_t>(size_t(atlas) * atlas * 4, 0));

    canvas.draw('W', 0, 0);
    const std::vector<uint8_t> bits = canvas.pixels();
    int notGrey = 0, full = 0;
    for (size_t p = 0; p < bits.size(); p += 4) {
        notGrey += bits[p + 1] != bits[p] || bits[p + 2] != bits[p] || bits[p + 3] != 0;
        full += bits[p] == 255;
    }
    EXPECT_EQ(notGrey, 0);
    EXPECT_GT(full, 100); // solid strokes, not a faint grey

    // A space drawn over it blanks its own cell as GDI's opaque background does.
    canvas.draw(' ', 0, 0);
    const std::vector<int> box = inkBox();
    ASSERT_EQ(box.size(), 4u); // the rest of the W
    EXPECT_GE(box[2], widths[int(' ')]);
}

TEST(FontGlyphsFailure, AMissingFontFileIsNamed) {
    platform::setGlyphFontDirectory("/nonexistent/fonts");
    platform::GlyphCanvas canvas;
    const platform::GlyphFailure failure = canvas.open("Arial", 42, 900, false);
    platform::setGlyphFontDirectory("");
    EXPECT_EQ(failure, platform::GlyphFailure::font);
    int widths[256];
    EXPECT_EQ(canvas.charWidths(widths), platform::GlyphFailure::charWidths);
}

} // namespace
