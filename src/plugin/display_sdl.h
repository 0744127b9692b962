// display_sdl.h — what the SDL display offers its player beyond the common display functions: the part of a
// window procedure. The player owns the event loop, as a Winamp host owns the message loop, and hands every
// event here; the display keeps the key-state array and the view in step with the window.
#pragma once

#include <cstdint>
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

// A note the player shows after the plug-in's title, such as "no signal"; "" for none. Takes effect at once.
void setWindowTitleNote(const std::string &note);

// The plug-in's title with the note, as the window shows it.
std::string composeWindowTitle(const std::string &title, const std::string &note);
