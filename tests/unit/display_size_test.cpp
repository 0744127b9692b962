// display_size_test.cpp — the Linux programs' --size: the names, any WxH, and what is not a size.
#include "display_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(DisplaySize, NamesAndAnyWidthByHeight) {
    struct Case {
        const char *text;
        // nullopt means that the text is refused as a whole; no part of it is used.
        std::optional<DisplaySize> size;
    } cases[] = {
        {"720p", DisplaySize{1280, 720}},
        {"1080p", DisplaySize{1920, 1080}},
        {"1440p", DisplaySize{2560, 1440}},
        {"2160p", DisplaySize{3840, 2160}},
        {"1920x1080", DisplaySize{1920, 1080}},
        {"1080X1920", DisplaySize{1080, 1920}},
        {"1280x1", DisplaySize{1280, 1}},
        {"640x4097", DisplaySize{640, 4097}},
        {"1x1", DisplaySize{1, 1}},
        {"16384x16384", DisplaySize{16384, 16384}}, // the driver's to refuse, not the parser's
        {"1080P", std::nullopt},
        {"4k", std::nullopt},
        {"1920", std::nullopt},
        {"1920x", std::nullopt},
        {"x1080", std::nullopt},
        {"0x480", std::nullopt},
        {"640x0", std::nullopt},
        {"-640x480", std::nullopt},
        {"+640x480", std::nullopt},
        {"640x-480", std::nullopt},
        {"640x480x2", std::nullopt},
        {"640 x480", std::nullopt},
        {"99999999999x480", std::nullopt},
        {"", std::nullopt},
    };
    // The names are matched exactly, so 1080P fails, while the separator may be x or X. Digits
    // must fill both sides to the end: 640x480x2 fails on what follows the height, and 99999999999
    // is refused because it is too large for an int.
    for (const Case &c : cases)
        EXPECT_EQ(parseDisplaySize(c.text), c.size) << "'" << c.text << "'";
}

TEST(DisplaySize, AVideoNeedsEvenSides) {
    EXPECT_TRUE(evenSides({1920, 1080}));
    EXPECT_TRUE(evenSides({2, 2}));
    // One odd side is enough to refuse, so width and height are each tried alone.
    EXPECT_FALSE(evenSides({1081, 1920}));
    EXPECT_FALSE(evenSides({1920, 1081}));
    EXPECT_FALSE(evenSides({1, 1}));
    // The text has the form that parseDisplaySize reads, width first, so a printed size can be
    // given back to --size.
    EXPECT_EQ(sizeText({1080, 1920}), "1080x1920");
}

} // namespace
