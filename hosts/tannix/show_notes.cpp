// show_notes.cpp — the words, and when each note comes and goes. The gain is said to two decimals, so that
// the 3 % of a single frame of F7 or F8 shows; the band as the bins it spans, the last one included.
#include "show_notes.h"

#include "scene_schedule.h"
#include "scene_title.h"

#include "plugin/display.h"
#include "plugin/frame.h"
#include "plugin/module.h"
#include "scene/SceneDirector.h"

#include <cmath>
#include <cstdio>
#include <limits>

// Puts the show's state into words for the window title and the overlay. A ShowState is copied
// from the plug-in's globals; ShowNotes::follow compares it with the one kept from the previous
// call and gives each change a text and an expiry time. ShowNotes::text then gathers the notes
// that have not expired, so follow must run first for a change to show in the same frame.
ShowState currentShowState() {
    ShowState show;
    show.position = ringPositionShown(*director);
    show.starts = director->scenesStarted();
    show.holding = director->holding();
    show.levelFrozen = display.keyState[vkS] != 0;
    show.gain = controls.gain;
    show.bandStart = controls.bandStart;
    show.bandEnd = controls.bandEnd;
    return show;
}

std::string titleNote(const std::string &musicNote, const ShowState &show) {
    std::string note = musicNote;
    const auto add = [&](const std::string &field) {
        if (!field.empty())
            note += (note.empty() ? "" : " \u2014 ") + field;
    };
    add(sceneTitle(show.position));
    add(show.holding ? "hold" : "");
    return note;
}

namespace {

const char *const spaceResets = " (Space resets)";

} // namespace

std::string gainText(float gain) {
    char number[32];
    const double g = gain;
    // Below 0.1 two significant digits are kept instead of two decimals, so 0.004 reads "0.004"
    // and not "0.00".
    if (g >= 100.0)
        std::snprintf(number, sizeof number, "%.0f", g);
    else if (g >= 0.1)
        std::snprintf(number, sizeof number, "%.2f", g);
    else
        std::snprintf(number, sizeof number, "%.2g", g);
    std::string text = number;
    // 1.80 reads as 1.8, 2.00 as 2.0: the second decimal only where it says something.
    if (g >= 0.1 && g < 100.0 && text.back() == '0')
        text.pop_back();
    text = "gain \u00d7 " + text;
    // The exact value is compared, not the rounded text: 1.001 reads "1.0" and still gets the
    // hint.
    return gain == 1.0f ? text : text + spaceResets;
}

std::string bandText(int bandStart, int bandEnd) {
    // bandEnd is exclusive: 4 and 5 give "bin 4", 1 and 20 give "bins 1–19".
    const int last = bandEnd - 1;
    std::string text = last == bandStart
                           ? "band: bin " + std::to_string(bandStart)
                           : "band: bins " + std::to_string(bandStart) + "\u2013" + std::to_string(last);
    const Controls defaults;
    return bandStart == defaults.bandStart && bandEnd == defaults.bandEnd ? text : text + spaceResets;
}

void ShowNotes::note(Kind kind, std::string text, double until) {
    Note &n = notes[kind];
    // A new text for a note already on screen leaves text()'s mask unchanged, so this flag is what
    // forces the rebuild.
    if (n.text != text)
        rewritten = true;
    n.text = std::move(text);
    // Overwriting the expiry restarts the two seconds at each change, and ends the infinite one of
    // a frozen level.
    n.until = until;
}

void ShowNotes::follow(const ShowState &show, double now) {
    const double until = now + noteSeconds;
    const bool first = !started;
    started = true;
    // Comparing starts rather than positions announces a held scene again when it restarts.
    if ((first || show.starts != last.starts) && show.position > 0)
        note(scene, sceneTitle(show.position), until);
    if (!first && show.holding != last.holding)
        note(hold, show.holding ? "hold on" : "hold off", until);
    // Frozen for as long as S is held, then a note that the level moves again.
    if (show.levelFrozen)
        note(level, "level frozen", std::numeric_limits<double>::infinity());
    else if (!first && last.levelFrozen)
        note(level, "level follows the music", until);
    if (!first && show.gain != last.gain)
        note(gain, gainText(show.gain), until);
    if (!first && (show.bandStart != last.bandStart || show.bandEnd != last.bandEnd))
        note(band, bandText(show.bandStart, show.bandEnd), until);
    // Stored last, because the comparisons above need the previous state.
    last = show;
}

const OverlayText &ShowNotes::text(double now) {
    // Hold (bit 1) and gain (bit 3) give 10; the key table adds bit 5, making 42.
    unsigned mask = 0;
    for (int kind = 0; kind < kinds; ++kind)
        if (now < notes[kind].until)
            mask |= 1u << kind;
    if (keysShown)
        mask |= 1u << kinds;
    if (mask == shownMask && !rewritten)
        return shown;
    shownMask = mask;
    rewritten = false;
    shown.notes.clear();
    for (int kind = 0; kind < kinds; ++kind)
        if (mask & (1u << kind))
            shown.notes.push_back(notes[kind].text);
    shown.keys = keysShown ? keyTable() : std::vector<KeyRow>{};
    return shown;
}
