// display_sdl.h — what the SDL display offers its player beyond the common display functions: the part of a
// window procedure. The player owns the event loop, as a Winamp host owns the message loop, and hands every
// event here; the display keeps the key-state array and the view in step with the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <SDL.h>

enum class DisplayRequest {
    none,
    quit, // the window was closed (or the session asked the program to end): the player calls Quit
};

// The window-procedure part of the display for one event: size changes, keys, Alt+Enter, closing.
DisplayRequest handleDisplayEvent(const SDL_Event &event);

// The display (monitor) the window opens on, windowed or fullscreen: SDL's index, from 0. One that is not
// there when the window is made counts as the first.
void chooseDisplay(int index);

// Drops every key change still waiting for a frame, as a new display starts with all keys up.
void forgetKeyChanges();

// The Windows virtual-key code under which a key is recorded, or 0 for a key the plug-in has no code for.
uint8_t virtualKeyFor(const SDL_Keysym &key);

// The refresh rate of the display the window is on, in frames per second; 0 when unknown or no window.
int displayRefreshRate();

// A note the player shows in front of the plug-in's title, such as "song.flac — 12 Quad swarm" or
// "no signal", in UTF-8; "" for none. Takes effect at once.
void setWindowTitleNote(const std::string &note);

// The title the window shows: the note, then the plug-in's title as written (Windows-1252, as the plug-in
// writes it for Windows), in UTF-8, which is what SDL takes. A byte of the note that is not UTF-8 (a file
// name's) shows as U+FFFD: with one such byte X would refuse the whole title.
std::string composeWindowTitle(const std::string &written, const std::string &note);

// Drawn over each frame after the plug-in's picture and before the buffers are swapped (the player's
// overlay); empty for nothing. It must hand the GL state back as it found it: the next frame's scene starts
// from what the last one left.
void setFrameOverlay(std::function<void()> overlay);
