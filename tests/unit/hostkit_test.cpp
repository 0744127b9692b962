#include "audio/level.h"
#include "contact_sheet.h"
#include "plugin/vis.h"
#include "png_writer.h"
#include "render/rand15.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(SyntheticSignal, DrivesTheMeterFromNothingToTheTopAndLeavesRandomnessAlone) {
    seedRand15(1234);
    winampVisModule vis{};
    fillSyntheticSignal(vis, SyntheticSignal::silent, 1.0);
    EXPECT_EQ(bandLevel(&vis, 1, 20), 0);
    fillSyntheticSignal(vis, SyntheticSignal::loud, 1.0);
    EXPECT_EQ(bandLevel(&vis, 1, 20), 127);
    fillSyntheticSignal(vis, SyntheticSignal::beat, 10.0); // on the kick
    const int kick = bandLevel(&vis, 1, 20);
    fillSyntheticSignal(vis, SyntheticSignal::beat, 10.45); // just before the next
    EXPECT_GT(kick, 100);
    EXPECT_LT(bandLevel(&vis, 1, 20), kick / 2);
    EXPECT_EQ(rand15State(), 1234u);
}

TEST(PngWriter, WritesSignatureHeaderAndEveryPixel) {
    const std::string path = (std::filesystem::temp_directory_path() / "tannix-png-test.png").string();
    std::vector<uint8_t> rgb(3 * 2 * 3, 0x7F);
    ASSERT_TRUE(writePng(path, 3, 2, rgb));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(file[19], 3);                                      // width
    EXPECT_EQ(file[23], 2);                                      // height
    EXPECT_FALSE(writePng(path, 3, 3, rgb));                     // wrong pixel count
    EXPECT_FALSE(writePng("/nonexistent/dir/x.png", 3, 2, rgb)); // cannot be written
}

// What an independent reader makes of a file: libpng checks every chunk's CRC and zlib the Adler-32 sum.
std::vector<uint8_t> readWithLibpng(const std::string &path, int &width, int &height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    width = int(image.width);
    height = int(image.height);
    return rgb;
}

// Catches a writer that repeats a row, swaps channels, miscounts a stored block or writes a wrong CRC or
// Adler-32: every pixel must come back as written, in a picture small enough for one deflate block and in
// one that needs two (200 × 120 is 72,120 bytes of rows).
TEST(PngWriter, AnIndependentReaderGetsBackEveryPixel) {
    const std::string path = (std::filesystem::temp_directory_path() / "tannix-png-read-test.png").string();
    for (auto [width, height] : {std::pair{3, 2}, std::pair{200, 120}}) {
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = uint8_t(i * 7 + i / 251); // no two neighbouring rows or channels alike
        ASSERT_TRUE(writePng(path, width, height, rgb));
        int readWidth = 0, readHeight = 0;
        const std::vector<uint8_t> read = readWithLibpng(path, readWidth, readHeight);
        std::remove(path.c_str());
        EXPECT_EQ(readWidth, width);
        EXPECT_EQ(readHeight, height);
        EXPECT_TRUE(read == rgb) << width << " x " << height << ": the pixels differ";
    }
}

// The frames are kept by the hundred: what repeats from row to row costs next to nothing. 200 × 120 rows of
// one gradient take 72,120 bytes stored.
TEST(PngWriter, CompressesRowsThatRepeat) {
    const std::string path = (std::filesystem::temp_directory_path() / "tannix-png-small-test.png").string();
    std::vector<uint8_t> rgb(size_t(200) * 120 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i % 600 / 3);
    ASSERT_TRUE(writePng(path, 200, 120, rgb));
    const auto size = std::filesystem::file_size(path);
    int width = 0, height = 0;
    const std::vector<uint8_t> read = readWithLibpng(path, width, height);
    std::remove(path.c_str());
    EXPECT_LT(size, 2000u);
    EXPECT_TRUE(read == rgb);
}

} // namespace

// The sheet keeps each scene's frame with the most to see: a flat field of any colour has nothing, half black
// and half white the most, and a small bright object on black something in between.
TEST(ContactSheet, BrightnessSpreadIsTheVarianceOfThePixelsBrightness) {
    auto field = [](std::vector<std::array<uint8_t, 3>> pixels) {
        std::vector<uint8_t> rgb;
        for (const auto &p : pixels)
            rgb.insert(rgb.end(), p.begin(), p.end());
        return rgb;
    };
    const std::array<uint8_t, 3> black{0, 0, 0}, white{255, 255, 255}, pink{255, 80, 140};
    EXPECT_EQ(brightnessSpread({}), 0.0);
    EXPECT_NEAR(brightnessSpread(field({black, black, black, black})), 0.0, 1e-9);
    EXPECT_NEAR(brightnessSpread(field({pink, pink, pink, pink})), 0.0, 1e-9);
    // Brightness 0 and 255 half each: variance 127.5².
    EXPECT_NEAR(brightnessSpread(field({black, white, black, white})), 16256.25, 1e-6);
    // One white pixel in four: 255² × 1/4 × 3/4.
    EXPECT_NEAR(brightnessSpread(field({black, black, white, black})), 12192.1875, 1e-6);
    // Pure green weighs 0.587: brightness 149.685 in one of two pixels, variance 74.8425².
    EXPECT_NEAR(brightnessSpread(field({black, {0, 255, 0}})), 5601.40, 0.01);
}

// Thumbnails keep the frame's shape: 320 wide, or 640 tall for frames more than twice as tall as wide.
TEST(ContactSheet, ThumbnailsKeepTheFramesShape) {
    struct Case {
        int frameWidth, frameHeight, width, height;
    } cases[] = {
        {640, 480, 320, 240}, {1920, 1080, 320, 180}, {1080, 1920, 320, 569}, {1, 1, 320, 320},
        {1280, 1, 320, 1},    {100, 1000, 64, 640},   {1, 4096, 1, 640},      {2048, 2048, 320, 320},
    };
    for (const Case &c : cases) {
        int width = 0, height = 0;
        thumbnailSize(c.frameWidth, c.frameHeight, width, height);
        EXPECT_EQ(width, c.width) << c.frameWidth << "x" << c.frameHeight;
        EXPECT_EQ(height, c.height) << c.frameWidth << "x" << c.frameHeight;
    }
}

// A thumbnail narrower than a label is centred in a cell a label's width wide: a 64 × 640 white one starts
// 128 pixels into its 320-pixel cell, which starts 4 pixels into the sheet.
TEST(ContactSheet, ANarrowThumbnailIsCentredInItsCell) {
    ContactSheet sheet(6, 64, 640);
    sheet.add(std::vector<uint8_t>(size_t(100) * 1000 * 3, 255), 100, 1000, "");
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = sheet.pixels(width, height);
    EXPECT_EQ(width, 1948);              // 6 × 320 + 7 × 4
    EXPECT_EQ(height, 640 + 24 + 2 * 4); // one row: the thumbnail, its label, the gaps
    auto red = [&](int x, int y) { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; };
    EXPECT_EQ(red(4 + 127, 300), 24);
    EXPECT_EQ(red(4 + 128, 300), 255);
    EXPECT_EQ(red(4 + 191, 300), 255);
    EXPECT_EQ(red(4 + 192, 300), 24);
}
