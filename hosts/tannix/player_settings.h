// player_settings.h — the player's own settings file, tannix.ini in the user's tannix folder
// ($XDG_CONFIG_HOME/tannix/, else ~/.config/tannix/): how the player starts where its command line does not
// say. One setting a line, "name = value": fullscreen = yes | no | ask, size = WIDTHxHEIGHT (or 720p, ...),
// display = N; a '#' or ';' begins a comment, to the end of its line, and a later line wins over an earlier
// one.
// Whatever is not understood is named in a note with what is used instead, and passed over: a mistyped
// setting must not look as if it had been read. The player only reads the file. The plug-in's own
// plugin.ini (the size it offers) is another file, read as Winamp's plug-in reads it.
#pragma once

#include "display_size.h"
#include "options.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct PlayerSettings {
    std::optional<bool> fullscreen; // the answer to the start-up question; none (ask) asks it
    std::optional<DisplaySize> size;
    std::optional<int> display;
};

struct SettingsRead {
    PlayerSettings settings;
    std::vector<std::string> notes; // one line each, beginning with the file's name
};

// The settings in `text`; `name` (the file's path) begins each note.
SettingsRead readPlayerSettings(std::istream &text, const std::string &name);

// The file at `path`; no settings and no notes where there is none.
SettingsRead readPlayerSettingsFile(const std::string &path);

// Where the command line says nothing, what the file says: options beat the file.
void fillFromSettings(PlayerOptions &options, const PlayerSettings &settings);
