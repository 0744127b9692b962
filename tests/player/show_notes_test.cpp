// show_notes_test.cpp — what the player says about the show in words, without a display: the window title
// as the SDL display composes it, the title's note, and the overlay's notes as they come and go.
#include "show_notes.h"

#include "plugin/display_sdl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowTitle, TheNoteThenThePluginsTitleAllInUtf8) {
    struct Case {
        const char *what;
        std::string written, note, title;
    } cases[] = {
        {"the plug-in's title alone", "Vellumbra Tannix. Current Frames Per Second: 60", "",
         "Vellumbra Tannix. Current Frames Per Second: 60"},
        {"the note in front", "Vellumbra Tannix 2.0b", "a.wav \xe2\x80\x94 3 Tunnel",
         "a.wav \xe2\x80\x94 3 Tunnel \xe2\x80\x94 Vellumbra Tannix 2.0b"},
        {"the plug-in's code page", "Tannix \x96 60", "", "Tannix \xe2\x80\x93 60"},
        {"a file name that is not UTF-8", "Tannix", "caf\xe9.wav", "caf\xef\xbf\xbd.wav \xe2\x80\x94 Tannix"},
        {"a note alone", "", "no signal", "no signal"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(composeWindowTitle(c.written, c.note), c.title) << c.what;
}

TEST(WindowTitle, TheMusicTheSceneAndHold) {
    struct Case {
        std::string music;
        int position;
        bool holding;
        std::string note;
    } cases[] = {
        {"a.wav", 12, false, "a.wav \xe2\x80\x94 12 Quad swarm"},
        {"a.wav", 12, true, "a.wav \xe2\x80\x94 12 Quad swarm \xe2\x80\x94 hold"},
        {"no signal", 1, false, "no signal \xe2\x80\x94 1 Cube stack"},
        {"", 3, true, "3 Tunnel \xe2\x80\x94 hold"},
        {"", 0, false, ""},
    };
    for (const Case &c : cases) {
        ShowState show;
        show.position = c.position;
        show.holding = c.holding;
        EXPECT_EQ(titleNote(c.music, show), c.note) << c.music << " " << c.position;
    }
}

TEST(ShowNotes, GainAndBandInWords) {
    const std::string times = "gain \xc3\x97 ", resets = " (Space resets)";
    struct Case {
        float gain;
        std::string text;
    } gains[] = {
        {1.0f, times + "1.0"},
        {1.03f, times + "1.03" + resets},
        {1.8061f, times + "1.81" + resets}, // twenty frames of F8
        {2.4f, times + "2.4" + resets},
        {0.0476f, times + "0.048" + resets}, // a hundred frames of F7
        {12.34f, times + "12.34" + resets},
        {150.3f, times + "150" + resets},
        {1.0e6f, times + "1000000" + resets},
    };
    for (const Case &c : gains)
        EXPECT_EQ(gainText(c.gain), c.text) << c.gain;
    EXPECT_EQ(bandText(1, 20), "band: bins 1\xe2\x80\x93"
                               "19");
    EXPECT_EQ(bandText(2, 25), "band: bins 2\xe2\x80\x93"
                               "24" +
                                   resets);
    EXPECT_EQ(bandText(5, 6), "band: bin 5" + resets);
}

// One show, step by step: each step is the state after a frame at its moment (or F1), and what the overlay
// shows then. Notes last two seconds from the frame that made them; "level frozen" lasts while S is held.
TEST(ShowNotes, EachChangeShowsForTwoSecondsInTheOrderOfItsKind) {
    const std::string gain = "gain \xc3\x97 1.03 (Space resets)";
    struct Step {
        double now;
        void (*change)(ShowState &);
        bool f1;
        std::vector<std::string> notes;
        bool keys;
    } steps[] = {
        {0.0, [](ShowState &) {}, false, {"1 Cube stack"}, false},
        {1.9, [](ShowState &) {}, false, {"1 Cube stack"}, false},
        {2.0, [](ShowState &) {}, false, {}, false},
        {3.0, [](ShowState &s) { s.holding = true; }, false, {"hold on"}, false},
        {3.5, [](ShowState &s) { s.levelFrozen = true; }, false, {"hold on", "level frozen"}, false},
        {9.0, [](ShowState &) {}, true, {"level frozen"}, true},
        {10.0, [](ShowState &s) { s.levelFrozen = false; }, false, {"level follows the music"}, true},
        {10.5, [](ShowState &s) { s.gain = 1.03f; }, true, {"level follows the music", gain}, false},
        {11.0,
         [](ShowState &s) {
             s.position = 2;
             s.starts = 2;
         },
         false,
         {"2 Metaball", "level follows the music", gain},
         false},
        {12.4, [](ShowState &) {}, false, {"2 Metaball", gain}, false},
        // A held scene starting afresh, where it is.
        {14.0, [](ShowState &s) { s.starts = 3; }, false, {"2 Metaball"}, false},
        {14.5,
         [](ShowState &s) {
             s.bandStart = 2;
             s.bandEnd = 25;
         },
         false,
         {"2 Metaball", "band: bins 2\xe2\x80\x93"
                        "24 (Space resets)"},
         false},
        {17.0, [](ShowState &s) { s.holding = false; }, false, {"hold off"}, false},
    };
    ShowState show;
    show.position = 1;
    show.starts = 1;
    ShowNotes notes;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.now);
        step.change(show);
        if (step.f1)
            notes.toggleKeys();
        notes.follow(show, step.now);
        const OverlayText &text = notes.text(step.now);
        EXPECT_EQ(text.notes, step.notes);
        EXPECT_EQ(!text.keys.empty(), step.keys);
    }
}

} // namespace
