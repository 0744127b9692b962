#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class RenderCli : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tannix-render-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The exit code of tannix-render with these arguments; its output goes to a log in the test folder.
    int run(const std::string &arguments) {
        const std::string command =
            std::string(TANNIX_RENDER) + " " + arguments + " >" + (folder / "log").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string file(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
};

TEST_F(RenderCli, WritesOneFrameOfTheDisplaySizePerFrameTheSameEveryRun) {
    ASSERT_EQ(run("--frames " + (folder / "a").string() + " --seconds 0.5 --fps 20 --size 800x600"), 0)
        << file(folder / "log");
    ASSERT_EQ(run("--frames " + (folder / "b").string() + " --seconds 0.5 --fps 20 --size 800x600"), 0);
    int frames = 0;
    for (const auto &entry : fs::directory_iterator(folder / "a")) {
        ++frames;
        const std::string png = file(entry.path());
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8)); // 800 × 600
        EXPECT_EQ(png, file(folder / "b" / entry.path().filename())) << entry.path();
    }
    EXPECT_EQ(frames, 10);
}

TEST_F(RenderCli, ContactSheetHasACellPerSceneInSixColumns) {
    const std::string sheet = (folder / "sheet.png").string();
    ASSERT_EQ(run("--contact-sheet " + sheet + " --seconds 0.2 --fps 10 --size 640x480"), 0)
        << file(folder / "log");
    const std::string png = file(sheet);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 4), std::string("\0\0\x07\x9c", 4)); // 6 × 320 + 7 × 4 = 1948 wide
    EXPECT_NE(file(folder / "log").find("scenes in"), std::string::npos);
}

TEST_F(RenderCli, BadArgumentsExitWithTwo) {
    const std::string frames = " --frames " + (folder / "x").string();
    for (const std::string &arguments :
         {std::string("--seconds 2"), "--bogus" + frames, "--fps 0" + frames, "--fps many" + frames,
          "--size 800" + frames, "--signal loudest" + frames, "--seconds" + frames, frames + " --seconds"}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        EXPECT_NE(file(folder / "log").find("tannix-render:"), std::string::npos) << arguments;
    }
    EXPECT_EQ(run("--frames /proc/no-such-place/frames --seconds 0.1"), 2);
}

} // namespace
