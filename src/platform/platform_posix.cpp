// platform_posix.cpp — the operating-system services on Linux.
// Settings files are read with a small reader that follows the Windows profile rules the plug-in relies on
// (case-insensitive names, the first matching key wins, leading number of the value), on any stream, so that
// it can be fed bytes without a file (the settings fuzz target does). Time comes from the monotonic clock
// unless a host has installed a virtual one. There is no person behind a message box unless a host says so:
// without an answerer the box is written to stderr and answered with its safe choice.
#include "platform/platform.h"

#include "platform/data_lookup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <istream>
#include <map>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

// While this holds a value, time stands still: it moves only when setVirtualClock or
// advanceVirtualClock is called, and both the tick count and the counter read it.
std::optional<uint64_t> virtualMicroseconds;
MessageAnswerer messageAnswerer;
GlProcLookup glProcLookup = nullptr;
std::optional<std::string> libraryDirectoryOverride;
std::map<std::string, int> profileOverrides;

// Seconds are widened to 64 bits before the multiplication; 2 s and 500,000 ns give 2,000,500.
uint64_t monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

uint64_t nowMicroseconds() { return virtualMicroseconds ? *virtualMicroseconds : monotonicMicroseconds(); }

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// An all-blank string has to leave early, since substr throws when its start is npos. For " a b "
// the first kept index is 1 and the last 3, so three characters remain.
std::string trimmed(const std::string &s) {
    const char *space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The newline keeps the two names apart, so "ab" with "c" and "a" with "bc" give different keys.
// Lowering both makes overrides match without regard to case, as the file reader does.
std::string overrideKey(const char *section, const char *key) {
    return lowered(section) + '\n' + lowered(key);
}

// The leading decimal number of a value, as the Windows reader takes it; saturates instead of overflowing.
int leadingInteger(const std::string &value) {
    errno = 0;
    // strtol stops at the first character that is no digit: "12px" gives 12 and "abc" gives 0.
    // Where long is 64 bits wide, "3000000000" fits it and the clamp brings it down to 2147483647.
    long n = std::strtol(value.c_str(), nullptr, 10);
    return int(std::clamp<long>(n, INT_MIN, INT_MAX));
}

std::string executableDirectory() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    std::string full(path, size_t(length));
    return full.substr(0, full.rfind('/') + 1);
}

// Worked out anew on each call, so a changed override or a newly created user settings file counts
// from the next call on.
DataPaths dataPaths() {
    return chooseDataPaths(executableDirectory(), libraryDirectoryOverride, processEnvironment());
}

} // namespace

uint32_t tickCount() { return uint32_t(nowMicroseconds() / 1000u); }

bool counterFrequency(int64_t &perSecond) {
    perSecond = 1000000;
    return true;
}

int64_t counterValue() { return int64_t(nowMicroseconds()); }

void *glProc(const char *name) { return glProcLookup ? glProcLookup(name) : nullptr; }

int showMessage(void *owner, const char *text, const char *caption, unsigned style) {
    if (messageAnswerer)
        return messageAnswerer(MessageRequest{owner, text, caption, style});
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // The low four bits hold the buttons, the icon sits above them: 0x24 (yes/no with a question
    // icon) masks to 4 and is answered No, while 0x10 masks to 0 and is answered OK.
    return (style & 0xF) == messageYesNo ? answerNo : answerOk;
}

std::string libraryDirectory(void *) {
    if (libraryDirectoryOverride)
        return *libraryDirectoryOverride;
    // An unknown folder must stop here: chooseDataPaths would turn the empty string into "/" and
    // name the root as the data folder.
    if (executableDirectory().empty())
        return "";
    return dataPaths().dataDirectory;
}

std::string settingsFile(void *) { return dataPaths().settingsFile; }

int profileInt(const std::string &path, const char *section, const char *key, int def) {
    // Overrides are looked up before the file is opened, so they hold even when it is missing.
    auto overridden = profileOverrides.find(overrideKey(section, key));
    if (overridden != profileOverrides.end())
        return overridden->second;
    std::ifstream file(path);
    if (!file)
        return def;
    return readProfileInt(file, section, key, def);
}

// The result is created at the first matching header, so a section that is present but empty gives
// an empty list rather than none.
std::optional<std::vector<ProfileLine>> readProfileSection(std::istream &lines, const char *section) {
    const std::string wantedSection = lowered(section);
    std::optional<std::vector<ProfileLine>> found;
    bool inSection = false;
    std::string line;
    while (std::getline(lines, line)) {
        std::string text = trimmed(line);
        if (text.empty() || text[0] == ';')
            continue;
        // Text after the ']' is ignored, and a header without one ends the current section.
        if (text[0] == '[') {
            size_t close = text.find(']');
            inSection =
                close != std::string::npos && lowered(trimmed(text.substr(1, close - 1))) == wantedSection;
            // Created only once, so a repeated section adds to the earlier lines instead of
            // discarding them.
            if (inSection && !found)
                found.emplace();
            continue;
        }
        if (!inSection)
            continue;
        // Only the first '=' splits: "a=b=c" is the name "a" with the value "b=c".
        size_t equals = text.find('=');
        if (equals == std::string::npos)
            found->push_back({text, std::nullopt});
        else
            found->push_back({trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))});
    }
    return found;
}

bool sameProfileName(const std::string &name, const char *key) { return lowered(name) == lowered(key); }

// A bare "key" line is passed over, but "key=" ends the search with an empty value, so
// profileIntFromValue gives def even if "key=5" follows.
std::optional<std::string> profileValue(const std::vector<ProfileLine> &lines, const char *key) {
    for (const ProfileLine &line : lines)
        if (line.value && sameProfileName(line.name, key))
            return line.value;
    return std::nullopt;
}

int profileIntFromValue(const std::optional<std::string> &value, int def) {
    if (!value || value->empty())
        return def;
    return leadingInteger(*value);
}

int readProfileInt(std::istream &text, const char *section, const char *key, int def) {
    const std::optional<std::vector<ProfileLine>> lines = readProfileSection(text, section);
    return profileIntFromValue(lines ? profileValue(*lines, key) : std::nullopt, def);
}

void setMessageAnswerer(MessageAnswerer answerer) { messageAnswerer = std::move(answerer); }

void setVirtualClock(uint64_t microseconds) { virtualMicroseconds = microseconds; }

// With no virtual clock set, this takes the current monotonic time as its start and freezes the
// clock there, plus the step.
void advanceVirtualClock(uint64_t microseconds) { virtualMicroseconds = nowMicroseconds() + microseconds; }

void clearVirtualClock() { virtualMicroseconds.reset(); }

void setGlProcLookup(GlProcLookup lookup) { glProcLookup = lookup; }

// The stored override is never empty and ends in '/', so libraryDirectory can return it unchanged.
void setLibraryDirectory(const std::string &directory) {
    if (directory.empty())
        libraryDirectoryOverride.reset();
    else if (directory.back() == '/')
        libraryDirectoryOverride = directory;
    else
        libraryDirectoryOverride = directory + '/';
}

void setProfileOverride(const char *section, const char *key, int value) {
    profileOverrides[overrideKey(section, key)] = value;
}

void clearProfileOverrides() { profileOverrides.clear(); }

} // namespace platform
