/*
 * Runs small texture scripts through the interpreter and compares the layers they paint, texel by
 * texel, with worked values. Scripts are put together from nine-byte records behind a count byte;
 * at() then reads one texel of a 256 × 256 layer. Each execute starts from black layers, so
 * whatever a record is to work on must be painted earlier in the same script. The random generator
 * is shared by the whole program and reseeded by the records, which is why some tests seed it or
 * read its state.
 */
#include "render/rand15.h"
#include "resources/ScriptTextureSet.h"
#include "resources/TextureScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace {

using Record = std::array<uint8_t, 9>;

// The count takes one byte, so a script holds at most 255 records. Bytes a record's braces leave
// out are zero.
std::vector<uint8_t> script(std::initializer_list<Record> records) {
    std::vector<uint8_t> bytes = {uint8_t(records.size())};
    for (const Record &r : records)
        bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
}

// The second byte holds the layer in its high half and the channel in its low half: fill(1, 2, 9)
// begins 0x01, 0x12, 9. The last byte, the seed, stays 0, so a fill also sets the random state to
// 0.
Record fill(int layer, int channel, int value) {
    return {0x01, uint8_t(layer << 4 | channel), uint8_t(value)};
}

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel &) const = default;
};

class TextureScriptTest : public ::testing::Test {
  protected:
    // Texels lie row by row, three bytes each: (1, 2) starts at byte (2 * 256 + 1) * 3 = 1539.
    Pixel at(int x, int y, int layerIndex = 0) const {
        const uint8_t *p = &interpreter.layer(layerIndex)[size_t((y * 256 + x) * 3)];
        return {p[0], p[1], p[2]};
    }
    // The script's bytes live only until the end of this statement, long enough for execute to run
    // through them.
    void run(std::initializer_list<Record> records) { interpreter.execute(script(records).data()); }

    TextureScript interpreter;
};

TEST_F(TextureScriptTest, EmptyScriptIsBlackAndClearsEarlierRuns) {
    run({fill(0, 0, 200), fill(1, 2, 9)});
    run({});
    for (int layer = 0; layer < 4; ++layer) {
        const std::vector<uint8_t> &bytes = interpreter.layer(layer);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) << layer;
    }
}

// The corner is some 181 pixels from the centre, where 255 - 2 * 181 would be negative, so the
// value stops at 0. With a third byte of 0 the corners are at 255 instead.
TEST_F(TextureScriptTest, RadialFallsByTwoPerPixelFromTheCentre) {
    run({{0x03, 0x00, 0xff}});
    EXPECT_EQ(at(128, 128), (Pixel{255, 0, 0}));
    EXPECT_EQ(at(129, 128), (Pixel{253, 0, 0}));
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 0}));
    run({{0x03, 0x01, 0x00}});
    EXPECT_EQ(at(0, 0), (Pixel{0, 255, 0}));
    EXPECT_EQ(at(255, 3), (Pixel{0, 255, 0}));
}

// Colorize shares out three times the grey, filling one channel to 255 before the next. Grey 100
// gives 300, so 255 and 45; grey 200 gives 600, so 255, 255 and 90. The sixth byte order and
// beyond is not defined, and leaves the texel alone.
TEST_F(TextureScriptTest, FiltersOnAGreyPixel) {
    struct Case {
        Record filter;
        int grey;
        Pixel expected;
    } cases[] = {
        {{0x12, 0x00, 0}, 100, {255, 45, 0}},    // Colorize: red, then green, then blue
        {{0x12, 0x00, 5}, 100, {0, 45, 255}},    // blue, green, red
        {{0x12, 0x00, 3}, 200, {90, 255, 255}},  // green, blue, red
        {{0x12, 0x00, 6}, 100, {100, 100, 100}}, // no such order: unchanged
        {{0x11, 0x00, 128}, 100, {101, 101, 101}}, {{0x11, 0x00, 0}, 200, {0, 0, 0}},
        {{0x11, 0x00, 255}, 100, {255, 255, 255}},
    };
    for (const Case &c : cases) {
        run({fill(0, 0, c.grey), fill(0, 1, c.grey), fill(0, 2, c.grey), c.filter});
        EXPECT_EQ(at(17, 200), c.expected) << "opcode " << int(c.filter[0]) << " op1 " << int(c.filter[2]);
    }
    // The mean of 10, 20 and 32 is 20.67, cut down to 20 rather than rounded up.
    run({fill(0, 0, 10), fill(0, 1, 20), fill(0, 2, 32), {0x13, 0x00}});
    EXPECT_EQ(at(5, 5), (Pixel{20, 20, 20}));
}

TEST_F(TextureScriptTest, WarpsScrollExactlyAndStandStillWithoutAmplitude) {
    // Coordinates wrap at 256, so a scroll of 255 is one step back: destination 129 reads (129 +
    // 255) mod 256 = 128.
    run({{0x03, 0x00, 0xff}, {0x21, 0x00, 255, 255}});
    EXPECT_EQ(at(129, 129).r, 255); // source (128, 128) seen at destination (129, 129)
    EXPECT_EQ(at(1, 1), at(0, 0));

    run({{0x03, 0x02, 0xff}});
    // This must be a copy, since the next run paints over the same layer. There the fifth and
    // sixth bytes, the amplitudes, are 0, and the other parameters must then have no effect.
    const std::vector<uint8_t> before = interpreter.layer(0);
    run({{0x03, 0x02, 0xff}, {0x22, 0x00, 9, 7, 0, 0, 33, 44}});
    EXPECT_EQ(interpreter.layer(0), before);

    // Truncating each of the four terms darkens by at most 3.
    run({fill(0, 0, 255), fill(0, 1, 255), fill(0, 2, 255), {0x22, 0x00, 2, 1, 32, 64, 16, 48}});
    const std::vector<uint8_t> &warped = interpreter.layer(0);
    EXPECT_GE(*std::min_element(warped.begin(), warped.end()), 252);
}

// The high half of the third byte names the source layer, so 0x20 is layer 2. Sums stop at 255 and
// differences at 0. The product is divided by 255: 255 * 255 must stay 255, where dividing by 256
// would give 254.
TEST_F(TextureScriptTest, CombinersByteByByte) {
    struct Case {
        uint8_t opcode;
        int d, s, expected;
    } cases[] = {
        {0x31, 200, 100, 255}, {0x32, 50, 100, 0}, {0x32, 150, 100, 50}, {0x33, 255, 255, 255},
        {0x33, 128, 128, 64},  {0x34, 30, 40, 30}, {0x35, 30, 40, 40},   {0x36, 30, 40, 40},
    };
    for (const Case &c : cases) {
        run({fill(0, 1, c.d), fill(2, 1, c.s), {c.opcode, 0x00, 0x20}});
        EXPECT_EQ(at(99, 1).g, c.expected) << "opcode " << int(c.opcode);
        // The source layer is only read; a combiner must leave it as it was.
        EXPECT_EQ(at(99, 1, 2).g, c.s);
    }
}

TEST_F(TextureScriptTest, EveryRecordReseedsEvenWhenItDoesNothing) {
    // The fill after the unknown opcode must still land, which shows that the interpreter steps
    // over all nine bytes of a record it cannot use.
    run({fill(0, 0, 50), {0x7F, 0x00, 1, 2, 3, 4, 5, 6, 42}, fill(0, 1, 60)});
    EXPECT_EQ(at(3, 3), (Pixel{50, 60, 0}));
    seedRand15(0);
    run({fill(0, 0, 50), {0x7F, 0x00, 1, 2, 3, 4, 5, 6, 42}});
    EXPECT_EQ(rand15State(), 42u);
    // Out-of-range layers and channels are ignored rather than written past the layers.
    run({{0x01, 0x40, 9}, {0x01, 0x03, 9}, {0x31, 0x00, 0x70, 0, 0, 0, 0, 0, 7}});
    // Layer 4, channel 3 and source layer 7 do not exist, yet the last of those records still
    // leaves its seed behind.
    EXPECT_EQ(rand15State(), 7u);
    EXPECT_EQ(at(0, 0), (Pixel{0, 0, 0}));
}

TEST_F(TextureScriptTest, NoiseDrawsOneNumberPerPixelInRowOrder) {
    // The seed in the last byte takes effect before the record draws its numbers, so the noise is
    // the same on every run.
    run({{0x02, 0x01, 0, 0, 0, 0, 0, 0, 9}});
    // From seed 9 the generator's numbers modulo 255 begin 68, 31, 70, 213; the 256th is 188, the 257th 152.
    EXPECT_EQ(at(0, 0).g, 68);
    EXPECT_EQ(at(1, 0).g, 31);
    EXPECT_EQ(at(2, 0).g, 70);
    EXPECT_EQ(at(3, 0).g, 213);
    EXPECT_EQ(at(255, 0).g, 188);
    EXPECT_EQ(at(0, 1).g, 152) << "the second row follows the first";
}

// What each built-in texture must look like, read off its layer after its script.
TEST_F(TextureScriptTest, BuiltInScriptsPaintTheirLooks) {
    struct Look {
        const char *name;
        bool (*holds)(const Pixel &); // true of every texel; none where no rule fits every texel
    };
    // Rows go by script index. A script without a row would have a null holds, and its texels
    // would pass unchecked.
    const Look looks[ScriptTextureSet::count] = {
        {"blue glow", [](const Pixel &p) { return p.b >= p.g && p.g >= p.r; }},
        {"fire bands", [](const Pixel &p) { return p.r >= p.g && p.g >= p.b && p.r <= 128; }},
        {"black",
         [](const Pixel &p) {
             return p == Pixel{0, 0, 0};
         }},
        {"colour swirl", nullptr}, // its look is the channels pulled apart, checked below
        {"grey swirl", [](const Pixel &p) { return p.r == p.g && p.g == p.b; }},
    };
    // Starting away from 0 makes the check at the end show that the scripts set the state
    // themselves.
    seedRand15(12345);
    for (int i = 0; i < ScriptTextureSet::count; ++i) {
        interpreter.execute(ScriptTextureSet::script(i));
        int bright = 0, coloured = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const Pixel p = at(x, y);
                ASSERT_TRUE(!looks[i].holds || looks[i].holds(p)) << looks[i].name << " at " << x << "," << y;
                // The comparison is made before the addition, so each line adds 1 for a texel that
                // passes. Bright is a sum above 600 out of 765; coloured is a gap above 100
                // between the strongest and weakest channel.
                bright += p.r + p.g + p.b > 600;
                coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 100;
            }
        }
        if (i == 0) {
            EXPECT_GT(bright, 1000) << "the glow has a white heart";
        } else if (i == 1) {
            EXPECT_EQ(at(0, 0), (Pixel{0, 0, 0})) << "the fire is dark at the corners";
        } else if (i == 3) {
            EXPECT_GT(coloured, 10000) << "the swirl pulls the channels apart";
        }
    }
    // The grey swirl's last record seeds 0: the scenes start from the same random state every time.
    EXPECT_EQ(rand15State(), 0u);
}

} // namespace
