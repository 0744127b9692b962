// data_lookup_test.cpp — where the Linux programs take their data and settings from, tried on a made-up
// installation in a temporary folder: bin/ for the programs, share/tannix/ for the installed data, a
// build-like folder with Pelagor beside its programs, and a user's config folder with or without plugin.ini.
#include "platform/data_lookup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DataLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's tree.
        root = (fs::temp_directory_path() / ("tannix-lookup-" + std::to_string(::getpid()))).string();
        fs::remove_all(root);
        fs::create_directories(root + "/usr/bin");
        fs::create_directories(root + "/usr/share/tannix/Pelagor");
        fs::create_directories(root + "/build/bin/Pelagor");
        // No Pelagor here and no share/tannix beside it, so both places where data is looked for
        // come up empty.
        fs::create_directories(root + "/bare/bin");
        fs::create_directories(root + "/home/.config/tannix");
        fs::create_directories(root + "/xdg/tannix");
        // A home without .config/tannix/plugin.ini, for the cases that must fall through to the
        // settings file beside the data.
        fs::create_directories(root + "/emptyhome");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a test looks for it. The widths are not read here; the tests compare paths alone.
        std::ofstream(root + "/home/.config/tannix/plugin.ini") << "[Vellumbra Tannix 2.0b]\nwidth=800\n";
        std::ofstream(root + "/xdg/tannix/plugin.ini") << "[Vellumbra Tannix 2.0b]\nwidth=1280\n";
    }
    void TearDown() override { fs::remove_all(root); }

    std::string root;
};

TEST_F(DataLookupTest, DataFolderAndSettingsFileFollowTheLookupOrder) {
    struct Case {
        const char *what;
        const char *executableDirectory; // under root
        std::optional<std::string> data; // under root when given
        // An empty optional stands for an unset variable and std::string() for one that is set but
        // empty; the cases tell the two apart.
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;
        // The expected folder ends in exactly one slash, whether --data was given with one, as
        // /bare/bin/, or without, as /usr/share/tannix.
        const char *dataDirectory; // expected, under root
        // No plugin.ini is created beside any of the data folders, so an expected path there names
        // a file that does not exist: the shipped file is the last choice and is returned without
        // a look at the disk.
        const char *settingsFile;  // expected, under root
    };
    const std::string r = root;
    // Two orders are tried together. For the data, --data comes first, then the program's folder,
    // then ../share/tannix. For the settings, --data brings its own plugin.ini; otherwise the
    // user's file is taken if it exists. An absolute XDG_CONFIG_HOME replaces ~/.config
    // altogether: in the case where it holds no plugin.ini, the file under /home is passed over
    // too.
    const Case cases[] = {
        {"a build folder: the data beside the program",
         "/build/bin",
         {},
         {},
         r + "/emptyhome",
         "/build/bin/",
         "/build/bin/plugin.ini"},
        {"an installation: ../share/tannix",
         "/usr/bin",
         {},
         {},
         r + "/emptyhome",
         "/usr/share/tannix/",
         "/usr/share/tannix/plugin.ini"},
        {"neither: the program's folder, where the missing pictures are reported",
         "/bare/bin",
         {},
         {},
         r + "/emptyhome",
         "/bare/bin/",
         "/bare/bin/plugin.ini"},
        {"--data wins over the build folder",
         "/build/bin",
         r + "/usr/share/tannix",
         {},
         r + "/home",
         "/usr/share/tannix/",
         "/usr/share/tannix/plugin.ini"},
        {"--data wins over the installation, and its plugin.ini over the user's", "/usr/bin",
         r + "/bare/bin/", r + "/xdg", r + "/home", "/bare/bin/", "/bare/bin/plugin.ini"},
        {"the user's file in ~/.config when XDG_CONFIG_HOME is unset",
         "/usr/bin",
         {},
         {},
         r + "/home",
         "/usr/share/tannix/",
         "/home/.config/tannix/plugin.ini"},
        {"XDG_CONFIG_HOME before ~/.config",
         "/usr/bin",
         {},
         r + "/xdg",
         r + "/home",
         "/usr/share/tannix/",
         "/xdg/tannix/plugin.ini"},
        {"an empty XDG_CONFIG_HOME counts as unset",
         "/build/bin",
         {},
         std::string(),
         r + "/home",
         "/build/bin/",
         "/home/.config/tannix/plugin.ini"},
        {"a relative XDG_CONFIG_HOME is ignored",
         "/build/bin",
         {},
         std::string("xdg"),
         r + "/home",
         "/build/bin/",
         "/home/.config/tannix/plugin.ini"},
        {"XDG_CONFIG_HOME without plugin.ini: the shipped one",
         "/usr/bin",
         {},
         r + "/emptyhome",
         r + "/home",
         "/usr/share/tannix/",
         "/usr/share/tannix/plugin.ini"},
        {"no home at all: the shipped one",
         "/usr/bin",
         {},
         {},
         {},
         "/usr/share/tannix/",
         "/usr/share/tannix/plugin.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are handed in as values, so the cases need not change the environment of
        // the test program.
        platform::DataPaths paths =
            platform::chooseDataPaths(root + c.executableDirectory, c.data, {c.xdgConfigHome, c.home});
        EXPECT_EQ(paths.dataDirectory, root + c.dataDirectory);
        EXPECT_EQ(paths.settingsFile, root + c.settingsFile);
    }
}

// These paths are worked out from the text alone: /cfg and /home/ann need not exist. Whether the
// file is there matters only to the choice tested above.
TEST(UserSettingsFile, FollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdgConfigHome;
        std::optional<std::string> home;
        // Empty when neither variable gives an absolute folder, so an empty string means that the
        // user has no settings file. A slash at the end of either variable is not doubled.
        const char *expected;
    } cases[] = {
        {"/cfg", "/home/ann", "/cfg/tannix/plugin.ini"},
        {"/cfg/", "/home/ann", "/cfg/tannix/plugin.ini"},
        {{}, "/home/ann", "/home/ann/.config/tannix/plugin.ini"},
        {"", "/home/ann/", "/home/ann/.config/tannix/plugin.ini"},
        {"cfg", "/home/ann", "/home/ann/.config/tannix/plugin.ini"},
        {{}, {}, ""},
        {{}, "", ""},
        {"cfg", "relative", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::userSettingsFile({c.xdgConfigHome, c.home}), c.expected)
            << (c.xdgConfigHome ? *c.xdgConfigHome : "(unset)") << " " << (c.home ? *c.home : "(unset)");
}

} // namespace
