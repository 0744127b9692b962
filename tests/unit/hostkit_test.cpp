#include "audio/level.h"
#include "plugin/vis.h"
#include "png_writer.h"
#include "render/rand15.h"
#include "synthetic_signal.h"

#include <gtest/gtest.h>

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

} // namespace
