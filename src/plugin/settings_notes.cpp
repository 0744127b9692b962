// settings_notes.cpp — the reading of readSettings told back: the same reader (readProfileInt's steps, on
// the section read once) and the same rule (acceptedDisplaySize), so that each line says what the plug-in
// does with the file.
#include "plugin/settings_notes.h"

#include "platform/platform.h"
#include "plugin/display.h"
#include "plugin/vis.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <tuple>

namespace {

// True only when from_chars uses up the whole text and the number fits an int: "1366" passes,
// while "800px", " 800", "+800" and a number past int's range fail.
bool wholeNumber(const std::string &text) {
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// "width 1366", or "width 'wide' (read as 0)" where the reader took less than the whole text.
std::string described(const char *key, const std::optional<std::string> &raw, int read) {
    // An absent or empty value has no text worth quoting, so it falls through to the bare number
    // the reader settled on.
    if (raw && !raw->empty() && !wholeNumber(*raw))
        return std::string(key) + " '" + *raw + "' (read as " + std::to_string(read) + ")";
    return std::string(key) + " " + std::to_string(read);
}

// Built from acceptedWidths itself, so the message cannot drift from the list; the comma is left
// out only before the first entry.
std::string widthList() {
    std::string list;
    for (int width : acceptedWidths)
        list += (list.empty() ? "" : ", ") + std::to_string(width);
    return list;
}

} // namespace

std::vector<std::string> settingsNotes(std::istream &text, const char *section, int width, int height,
                                       const std::string &name) {
    const std::string in = name + ": ";
    // An empty optional means the section is missing, which ends in a single note; a section with
    // no lines goes on through the size check.
    const std::optional<std::vector<platform::ProfileLine>> lines =
        platform::readProfileSection(text, section);
    if (!lines)
        return {in + "no [" + section + "] section; the plug-in keeps its " + std::to_string(width) + "x" +
                std::to_string(height)};
    // Notes on stray lines come first, in file order. A repeated width or height line draws no
    // note in this loop.
    std::vector<std::string> notes;
    for (const platform::ProfileLine &line : *lines) {
        if (!line.value)
            notes.push_back(in + "'" + line.name + "' is not NAME=VALUE; passed over");
        else if (!platform::sameProfileName(line.name, "width") &&
                 !platform::sameProfileName(line.name, "height"))
            notes.push_back(in + "'" + line.name +
                            "' is not a setting of the plug-in (width and height are); " + "passed over");
    }
    const std::optional<std::string> rawWidth = platform::profileValue(*lines, "width"),
                                     rawHeight = platform::profileValue(*lines, "height");
    const int readWidth = platform::profileIntFromValue(rawWidth, width),
              readHeight = platform::profileIntFromValue(rawHeight, height);
    // The width is judged first, so when both are bad only the width is named; with an accepted
    // width, a refused size is put down to the height.
    const bool accepted = acceptedDisplaySize(readWidth, readHeight);
    if (!acceptedWidth(readWidth))
        notes.push_back(in + described("width", rawWidth, readWidth) + " is not one of " + widthList() +
                        "; the plug-in uses 640x480");
    else if (!accepted)
        notes.push_back(in + described("height", rawHeight, readHeight) + " is not from 1 to " +
                        std::to_string(largestHeight) + "; the plug-in uses 640x480");
    // A refused size is not used, so telling how its values were read would mislead.
    if (!accepted)
        return notes;
    // For an accepted size, reports values whose text is not purely a number: a height of "480px"
    // read as 480 gives "height '480px' is taken as 480".
    for (const auto &[key, raw, read] :
         {std::tuple{"width", rawWidth, readWidth}, std::tuple{"height", rawHeight, readHeight}})
        if (raw && !raw->empty() && !wholeNumber(*raw))
            notes.push_back(in + key + " '" + *raw + "' is taken as " + std::to_string(read));
    return notes;
}

// A file that cannot be opened gives no notes at all, unlike one without the section. The
// display's current size is passed as the fallback, so call this before that size is changed.
std::vector<std::string> settingsNotes(winampVisModule *vis) {
    const std::string path = platform::settingsFile(vis->hDllInstance);
    std::ifstream file(path);
    if (!file)
        return {};
    return settingsNotes(file, vis->description, display.width, display.height, path);
}
