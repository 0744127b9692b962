// platform.h — everything portable code may ask of the operating system. Nothing else includes an OS header.
// Two implementations: platform_win32.cpp (the DLL and the Windows host) and platform_posix.cpp (the Linux
// programs and tests). The posix side adds what has no person or no Windows behind it: an installable answer
// to message boxes, a virtual clock, and settings and folders a host may supply itself.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Milliseconds since the system started, unsigned 32-bit; wraps like the Windows tick count.
uint32_t tickCount();

// The high-resolution counter behind clockSeconds. counterFrequency returns false when there is none.
bool counterFrequency(int64_t &perSecond);
int64_t counterValue();

// An OpenGL entry point beyond 1.1 (the multitexture functions), or null.
void *glProc(const char *name);

// Message-box styles and answers carry the Windows values, so that the Windows side passes them through.
enum MessageStyle : unsigned {
    messageOk = 0x0,
    messageYesNo = 0x4,
    messageIconError = 0x10,
    messageIconQuestion = 0x20,
    messageIconExclamation = 0x30,
    messageIconInformation = 0x40,
};
enum MessageAnswer : int { answerOk = 1, answerYes = 6, answerNo = 7 };

// A modal message box owned by owner (a window handle, or null), returning the button pressed.
int showMessage(void *owner, const char *text, const char *caption, unsigned style);

// The folder of the running library (module is its instance handle) or executable, with its trailing
// separator; empty when it cannot be found.
std::string libraryDirectory(void *module);
// The settings file, plugin.ini: beside the library on Windows; on Linux the user's own one in the XDG
// config folder (tannix/plugin.ini) when it exists, else the one in the data folder libraryDirectory names.
std::string settingsFile(void *module);
constexpr char pathSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// An integer from a settings file in the Windows profile format: def when the file, the section or the key
// is missing or the value is empty; otherwise the value's leading decimal number (0 when it has none).
int profileInt(const std::string &path, const char *section, const char *key, int def);

#ifndef _WIN32
// Hosts without a person install the answer to every message box; the request is what the box would show.
struct MessageRequest {
    void *owner;
    std::string text;
    std::string caption;
    unsigned style;
};
using MessageAnswerer = std::function<int(const MessageRequest &)>;
void setMessageAnswerer(MessageAnswerer answerer);

// A virtual clock replaces the tick count and the high-resolution counter (in microseconds) until cleared.
void setVirtualClock(uint64_t microseconds);
void advanceVirtualClock(uint64_t microseconds);
void clearVirtualClock();

// Where glProc looks up entry points: the display backend installs its window system's lookup.
using GlProcLookup = void *(*)(const char *name);
void setGlProcLookup(GlProcLookup lookup);

// The folder libraryDirectory returns instead of the one found from the executable's (the --data option of
// the Linux programs), whose plugin.ini then wins over the user's; empty goes back to the lookup.
void setLibraryDirectory(const std::string &directory);

// The settings reader behind profileInt, on text from anywhere: what profileInt answers for a file holding
// this text when no override is set.
int readProfileInt(std::istream &text, const char *section, const char *key, int def);

// Every line of a section, in order, as the reader sees them (in every part of the file with the section's
// name): a name with its value, trimmed, or a line without '=' (no value), which the reader passes over.
// None when the text has no such section. For hosts that tell their person what the reader takes.
struct ProfileLine {
    std::string name; // the whole line when it has no value
    std::optional<std::string> value;
};
std::optional<std::vector<ProfileLine>> readProfileSection(std::istream &text, const char *section);

// The reader's steps after readProfileSection, for a host that has the lines already: names compare without
// regard to case; a key's value is that of the first line with its name; the integer is def for no value or
// an empty one, else the value's leading number. readProfileInt is these on the section's lines.
bool sameProfileName(const std::string &name, const char *key);
std::optional<std::string> profileValue(const std::vector<ProfileLine> &lines, const char *key);
int profileIntFromValue(const std::optional<std::string> &value, int def);

// A setting that wins over the settings file (the Linux programs' command line).
void setProfileOverride(const char *section, const char *key, int value);
void clearProfileOverrides();
#endif

} // namespace platform
