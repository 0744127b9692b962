// player_settings.cpp — reading tannix.ini, line by line, with a note for every line that says something
// the player does not take.
#include "player_settings.h"

#include "options.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <istream>
#include <limits>
#include <string_view>

namespace {

// Reads "name = value" lines into PlayerSettings and collects a note for each line it cannot use.
// readPlayerSettingsFile opens the file, readPlayerSettings cuts each line into name and value,
// and take stores the value or returns the note's wording. fillFromSettings then fills gaps in the
// options, so it has to run after the command line is parsed.
std::string trimmed(std::string_view text) {
    const char *space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return "";
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

std::string lowered(std::string text) {
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::optional<int> displayNumber(std::string_view text) {
    // The limit is int's own maximum, so the cast below cannot overflow.
    const std::optional<long> number = wholeNumber(text, std::numeric_limits<int>::max());
    if (!number)
        return std::nullopt;
    return int(*number);
}

// Takes one "name = value" into the settings; what is not understood, as the rest of its note.
std::optional<std::string> take(const std::string &name, const std::string &value, PlayerSettings &settings) {
    const std::string quoted = "'" + value + "'";
    if (name == "fullscreen") {
        const std::string answer = lowered(value);
        if (answer == "yes" || answer == "no") {
            settings.fullscreen = answer == "yes";
            return std::nullopt;
        }
        // Clears the answer of an earlier line, so "yes" followed by "ask" does ask.
        settings.fullscreen.reset();
        if (answer == "ask")
            return std::nullopt;
        return "fullscreen " + quoted + " is not yes, no or ask; the start-up question is asked";
    }
    if (name == "size") {
        // A bad size also clears an earlier good one, which keeps the note true.
        settings.size = parseDisplaySize(value);
        if (settings.size)
            return std::nullopt;
        return "size " + quoted +
               " is not WIDTHxHEIGHT (such as 1280x720) nor 720p, 1080p, 1440p or 2160p; " +
               "the window takes plugin.ini's size";
    }
    if (name == "display") {
        settings.display = displayNumber(value);
        if (settings.display)
            return std::nullopt;
        return "display " + quoted + " is not a display's number (tannix --list-displays names them); " +
               "the first display, 0, is used";
    }
    return "'" + name + "' is not a setting of the player (fullscreen, size and display are); passed over";
}

} // namespace

SettingsRead readPlayerSettings(std::istream &text, const std::string &name) {
    SettingsRead read;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        // Without a comment sign the position is npos and the whole line is kept; "size = 720p #
        // small" leaves "size = 720p".
        const std::string setting = trimmed(std::string_view(line).substr(0, line.find_first_of("#;")));
        if (setting.empty())
            continue;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        const std::string where = name + " line " + std::to_string(number) + ": ";
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) {
            read.notes.push_back(where + "'" + setting + "' is not NAME = VALUE; passed over");
            continue;
        }
        // Only the name is lowered here: "Size = 720P" reaches take as "size" and "720P".
        const std::optional<std::string> note = take(lowered(trimmed(setting.substr(0, equals))),
                                                     trimmed(setting.substr(equals + 1)), read.settings);
        if (note)
            read.notes.push_back(where + *note);
    }
    return read;
}

SettingsRead readPlayerSettingsFile(const std::string &path) {
    std::ifstream file(path);
    // Having no settings file is normal and gives no note.
    if (path.empty() || !file)
        return {};
    return readPlayerSettings(file, path);
}

// Each setting is filled on its own: with --size given, the file can still supply the display.
void fillFromSettings(PlayerOptions &options, const PlayerSettings &settings) {
    if (!options.fullscreen)
        options.fullscreen = settings.fullscreen;
    if (!options.size)
        options.size = settings.size;
    if (!options.display)
        options.display = settings.display;
}
