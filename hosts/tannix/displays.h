// displays.h — the displays (monitors) SDL sees: listed for the person (--list-displays), and counted so that
// a display asked for that is not there is said before anything starts.
#pragma once

#include <optional>

// Lists each display with its number, name, resolution, place on the desktop and refresh rate; the exit
// status.
int listDisplays();

// How many displays SDL sees; none where it sees no desktop at all (which the plug-in reports itself).
std::optional<int> countDisplays();
