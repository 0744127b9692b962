// settings_notes.h — what a Linux host can tell its person about plugin.ini. The plug-in reads the file as
// it does in Winamp and says nothing about it (Winamp gives it no console), so a size it does not take
// would pass unseen: a line per setting it does not understand, with what it uses instead. Reading stays
// as it is; these lines only describe it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The lines for a settings file with this text, for a display whose size before reading is width × height
// (what the plug-in keeps where the file says nothing); `name` (the file's path) begins each line.
std::vector<std::string> settingsNotes(std::istream &text, const char *section, int width, int height,
                                       const std::string &name);

// The lines for the settings file readSettings reads for this module record now, at the load-time size.
std::vector<std::string> settingsNotes(struct winampVisModule *vis);
