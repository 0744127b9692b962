/*
 * Settles the display size from plugin.ini, the host's overrides and an explicit size request, and
 * checks both the size and the notes about the file. The fixture points the library directory at a
 * folder of its own; read() writes the file there, puts the display back to its load-time size,
 * runs readSettings and returns what the display then holds. A size request wins over an override,
 * and an override over the file. The display, the overrides, the request and the library directory
 * outlast a test, so the fixture has to reset them.
 */
#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/module.h"
#include "plugin/settings_notes.h"
#include "plugin/vis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder,
        // which TearDown deletes whole.
        folder = fs::temp_directory_path() / ("tannix-settings-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        platform::setLibraryDirectory(folder.string());
    }
    void TearDown() override {
        fs::remove_all(folder);
        platform::setLibraryDirectory("");
        // An override or a size request left behind would win over the file in the next test and
        // hide what that test wrote.
        platform::clearProfileOverrides();
        clearDisplaySizeRequest();
    }

    // Reads the settings from a fresh start (the load-time 1024 × 768) with this file, or none.
    std::pair<int, int> read(const char *contents) {
        // The file of the previous case has to go first, or a null contents would read that one
        // instead of none.
        fs::remove(folder / "plugin.ini");
        // The unnamed stream is destroyed at the end of its statement, so the file is flushed and
        // closed before readSettings opens it.
        if (contents)
            std::ofstream(folder / "plugin.ini") << contents;
        // A setting the file does not give keeps the display's present value: with only height=600
        // the result is 1024 × 600. Without this reset a case would inherit the size of the one
        // before.
        display.width = 1024;
        display.height = 768;
        readSettings(getModule(0));
        return {display.width, display.height};
    }

    fs::path folder;
};

// Width and height stand or fall together. A width outside the accepted list or a height outside 1
// to 4096 gives 640 × 480, even if the other value is good: 1366 × 768 loses its 768 too. A number
// is read from the leading digits, so 1600px counts as 1600.
TEST_F(SettingsTest, SizeFromTheFileWithTheWidthChecked) {
    struct Case {
        const char *contents;
        int width, height;
    } cases[] = {
        {nullptr, 1024, 768},
        {"[Other]\nwidth=800\nheight=600\n", 1024, 768},
        {"[Vellumbra Tannix 2.0b]\nwidth=1366\nheight=768\n", 640, 480},
        {"[Vellumbra Tannix 2.0b]\nwidth=1280\nheight=720\n", 1280, 720},
        {"[Vellumbra Tannix 2.0b]\nheight=600\n", 1024, 600},       // an accepted width keeps any height
        {"[vellumbra tannix 2.0B]\r\n WIDTH = 800 \r\n", 800, 768}, // names are not case-sensitive
        {"[Vellumbra Tannix 2.0b]\nwidth=wide\n", 640, 480},        // no number reads as 0
        {"[Vellumbra Tannix 2.0b]\nwidth=\n", 1024, 768},           // an empty value keeps the default
        {"[Vellumbra Tannix 2.0b]\nwidth=1600px\nheight=1200\n", 1600, 1200},
        {"[Vellumbra Tannix 2.0b]\nwidth=99999999999999\n", 640, 480},
        // A height that cannot make a picture goes the way of an unaccepted width.
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=0\n", 640, 480},
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=-600\n", 640, 480},
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=4097\n", 640, 480},
        {"[Vellumbra Tannix 2.0b]\nwidth=1600\nheight=99999999999999\n", 640, 480},
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=wide\n", 640, 480},
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=1\n", 800, 1},
        {"[Vellumbra Tannix 2.0b]\nwidth=1600\nheight=4096\n", 1600, 4096},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.contents), std::make_pair(c.width, c.height))
            << (c.contents ? c.contents : "no file");
}

// What a Linux host says about the file: a line for each setting the reader passes over or the plug-in does
// not take, with the size it uses, which is the size read.
TEST_F(SettingsTest, NotesNameWhatIsNotTakenWithTheSizeUsed) {
    // Each note starts with the full path of the file, so the folder's name, which differs from
    // run to run, is built in here.
    const std::string in = (folder / "plugin.ini").string() + ": ";
    const std::string widths = " is not one of 640, 800, 1024, 1280, 1600; the plug-in uses 640x480";
    struct Case {
        const char *contents;
        int width, height;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {nullptr, 1024, 768, {}},
        {"[Vellumbra Tannix 2.0b]\nwidth=1280\nheight=720\n", 1280, 720, {}},
        {"[Vellumbra Tannix 2.0b]\nwidth=\n", 1024, 768, {}},
        {"[Other]\nwidth=800\n",
         1024,
         768,
         {in + "no [Vellumbra Tannix 2.0b] section; the plug-in keeps its 1024x768"}},
        {"[Vellumbra Tannix 2.0b]\nwidth=1366\nheight=768\n", 640, 480, {in + "width 1366" + widths}},
        {"[Vellumbra Tannix 2.0b]\nwidth=wide\n", 640, 480, {in + "width 'wide' (read as 0)" + widths}},
        {"[Vellumbra Tannix 2.0b]\nwidth=99999999999999\n",
         640,
         480,
         {in + "width '99999999999999' (read as 2147483647)" + widths}},
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=0\n",
         640,
         480,
         {in + "height 0 is not from 1 to 4096; the plug-in uses 640x480"}},
        {"[Vellumbra Tannix 2.0b]\nwidth=800\nheight=tall\n",
         640,
         480,
         {in + "height 'tall' (read as 0) is not from 1 to 4096; the plug-in uses 640x480"}},
        {"[Vellumbra Tannix 2.0b]\nwidth=1600px\nheight=1200\n",
         1600,
         1200,
         {in + "width '1600px' is taken as 1600"}},
        {"[Vellumbra Tannix 2.0b]\nwidht=1280\nnonsense\nheight=720\n",
         1024,
         720,
         {in + "'widht' is not a setting of the plug-in (width and height are); passed over",
          in + "'nonsense' is not NAME=VALUE; passed over"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "no file");
        EXPECT_EQ(read(c.contents), std::make_pair(c.width, c.height));
        // read() has left the display at the size it settled on, 640 × 480 for a width of 1366.
        // The load-time size is put back so that the notes start from the same state as the
        // reading did, and can say "keeps its 1024x768".
        display.width = 1024;
        display.height = 768;
        EXPECT_EQ(settingsNotes(getModule(0)), c.notes);
    }
}

// Overrides are set by section and name, and both values here replace those in the file.
TEST_F(SettingsTest, HostOverridesWinOverTheFile) {
    platform::setProfileOverride("Vellumbra Tannix 2.0b", "width", 800);
    platform::setProfileOverride("Vellumbra Tannix 2.0b", "height", 600);
    EXPECT_EQ(read("[Vellumbra Tannix 2.0b]\nwidth=1280\nheight=720\n"), std::make_pair(800, 600));
}

// The Linux programs' --size: any size, whatever the file and the host's overrides say; the file again once
// the request is cleared.
TEST_F(SettingsTest, AHostsSizeRequestWinsAndIsNotHeldToTheWidths) {
    // This override stays in force through all the cases, so each of them shows the request
    // winning over the override and the file at once. From the file, 1366 would be refused as a
    // width and 4097 as a height.
    platform::setProfileOverride("Vellumbra Tannix 2.0b", "width", 800);
    struct Case {
        int width, height;
    } cases[] = {{1366, 768}, {1080, 1920}, {1280, 1}, {640, 4097}, {3840, 2160}};
    for (const Case &c : cases) {
        requestDisplaySize(c.width, c.height);
        EXPECT_EQ(read("[Vellumbra Tannix 2.0b]\nwidth=1280\nheight=720\n"),
                  std::make_pair(c.width, c.height));
    }
    // With the request gone each setting finds its own source again: the width 800 comes from the
    // override, the height 720 from the file.
    clearDisplaySizeRequest();
    EXPECT_EQ(read("[Vellumbra Tannix 2.0b]\nwidth=1280\nheight=720\n"), std::make_pair(800, 720));
}

} // namespace
