// assetgen_test.cpp — the generator writes exactly the 24 resource files, and the same bytes on every run:
// two fresh runs agree with each other and with the folder the build made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the generator twice into a new temporary folder, then compares both results and the build's
// folder, names first and bytes second. The names come back as a sorted set, so the unspecified
// order of a directory listing cannot matter. The name checks are fatal, so the byte comparison
// starts only once all three folders hold the expected names.
std::set<std::string> namesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file that cannot be opened yields an empty vector, which is why the names are checked before
// any contents are compared.
std::vector<char> contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(Assetgen, WritesTheSameTwentyFourFilesOnEveryRun) {
    std::set<std::string> expected{"face.3ds"};
    for (int number = 1; number <= 23; ++number) {
        expected.insert("Pelagor" + std::to_string(number) + ".jpg");
    }
    const fs::path built = TANNIX_ASSET_DIR;
    ASSERT_EQ(namesIn(built), expected);

    // mkdtemp overwrites the six X's in place, so scratch may be taken from pattern only after the
    // call.
    std::string pattern = (fs::temp_directory_path() / "tannix-assetgen-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path scratch = pattern;
    for (const char *run : {"first", "second"}) {
        // The single quotes keep a path with spaces as one shell argument.
        std::string command = std::string("'") + TANNIX_ASSETGEN + "' '" +
                              (scratch / run / "Pelagor").string() + "' '" +
                              (scratch / run / "manifest.txt").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_EQ(namesIn(scratch / run / "Pelagor"), expected);
    }
    for (const std::string &name : expected) {
        SCOPED_TRACE(name);
        std::vector<char> first = contents(scratch / "first" / "Pelagor" / name);
        EXPECT_EQ(contents(scratch / "second" / "Pelagor" / name), first);
        EXPECT_EQ(contents(built / name), first) << "the build's folder is stale";
    }
    EXPECT_EQ(contents(scratch / "second" / "manifest.txt"), contents(scratch / "first" / "manifest.txt"));
    fs::remove_all(scratch);
}
