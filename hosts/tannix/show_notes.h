// show_notes.h — what the player tells the person about the show, beyond the picture: the window title's
// note (the file heard, or "no signal"; the scene; "hold") and the overlay's text (what a key or the ring
// just changed, for two seconds, and the table of keys that F1 shows and hides).
// The notes follow the plug-in's state as it is after each frame, not the keys: so a change shows however
// it came about (a key, the ring's own timing, the player's scene list), and only once it has happened.
// Times are seconds on any one clock, passed in.
#pragma once

#include "text_overlay.h"

#include <string>

// What the notes follow, read from the plug-in after its frame.
struct ShowState {
    int position = 0; // the ring position shown, from 1; 0 for none
    long starts = 0;  // scenes started so far, a held scene's restarts included
    bool holding = false;
    bool levelFrozen = false; // S held
    float gain = 1.0f;
    int bandStart = 1, bandEnd = 20; // bins bandStart to bandEnd - 1
};

// The running plug-in's state; needs a director.
ShowState currentShowState();

// The window title's note: the music's own note ("song.flac", "no signal", or none), the scene ("12 Quad
// swarm") and "hold" while H holds, joined by em dashes.
std::string titleNote(const std::string &musicNote, const ShowState &show);

// "gain × 1.81" (with "Space resets" while it is not 1) and "band: bins 1–19" (likewise away from 1–19).
std::string gainText(float gain);
std::string bandText(int bandStart, int bandEnd);

class ShowNotes {
  public:
    static constexpr double noteSeconds = 2.0;

    // The state after a frame at `now`. The first state shows its scene: the show has just begun.
    void follow(const ShowState &show, double now);
    void toggleKeys() { keysShown = !keysShown; }

    // What the overlay shows at `now`: the notes not yet expired, oldest kind first, and the keys while F1
    // has them shown. Kept between calls, and made anew only when it changes.
    const OverlayText &text(double now);

  private:
    enum Kind { scene, hold, level, gain, band, kinds };
    struct Note {
        std::string text;
        double until = -1.0; // shown while now < until
    };
    void note(Kind kind, std::string text, double until);

    bool started = false;
    ShowState last;
    Note notes[kinds];
    bool keysShown = false;
    // What `shown` holds: a bit per kind of note, and one for the keys; and whether a note's text changed.
    unsigned shownMask = 0;
    bool rewritten = false;
    OverlayText shown;
};
