// options.cpp — strict parsing: a number with trailing junk, an unknown word or a missing value is an error,
// so that a typing mistake in a test never quietly runs something else.
#include "options.h"

#include <charconv>
#include <windows.h>

// Turns the command line into an Options record and holds the help text. parseOptions walks argv
// once: bare switches set their flag on the spot, while a name that isValued knows takes the next
// argument, which parseValued checks and stores, with a helper for each harder format. The first
// error ends the walk and comes back as text, with the values of earlier arguments already stored,
// so the returned string has to be looked at before the record is used.
const char usageText[] =
    "Usage: tannix-winhost --plugin PATH [options]\n"
    "Loads a Winamp visualisation plug-in and drives it as the player does: Init, Render per frame, Quit.\n"
    "Reports every step on stdout, one event a line, tab-separated key=value fields, event name first.\n"
    "\n"
    "  --plugin PATH            the plug-in DLL (required)\n"
    "  --frames N               Render calls per cycle (default 10)\n"
    "  --cycles N               Init..Quit cycles in this process (default 1)\n"
    "  --config                 call Config before the first Init\n"
    "  --config-only            call Config and nothing else\n"
    "  --signal silent|loud|beat  the synthetic music (default beat)\n"
    "  --fps N                  pause 1000/N ms between frames (default: no pause); the music's time is\n"
    "                           frame/N seconds (frame/60 without --fps)\n"
    "  --get-module N           report getModule(N) (repeatable)\n"
    "  --keep-rendering         go on rendering after Render returned nonzero\n"
    "  --answer CAPTION=BUTTON  answer message boxes with that caption: ok, cancel, yes, no, abort, retry,\n"
    "                           ignore (repeatable; repeated captions are used in order, the last repeats).\n"
    "                           Unanswered boxes get OK, or No, or Cancel\n"
    "  --real-messageboxes      show the real message boxes to a person instead\n"
    "  --display-mode accept|refuse|real  how display-mode requests are answered (default accept);\n"
    "                           restoring the desktop mode always succeeds\n"
    "  --save-frame PATH.png    save one rendered frame (the back buffer before the swap)\n"
    "  --save-at FRAME          the frame of the last cycle to save (default the last frame)\n"
    "  --measure-light          report every frame's share of lit pixels (the back buffer before the swap)\n"
    "  --key [CYCLE/]FRAME:VK   press a key: WM_KEYDOWN before FRAME, WM_KEYUP before the next frame\n"
    "  --hold [CYCLE/]FRAME:VK:COUNT  keep the key down for COUNT frames\n"
    "  --syskey [CYCLE/]FRAME:VK  WM_SYSKEYDOWN and WM_SYSKEYUP before FRAME (a key pressed with Alt)\n"
    "  --help                   this text\n"
    "\n"
    "Exit code 0 when the run went as asked (a failing Init is reported, not an error), 2 for bad arguments\n"
    "or a plug-in that cannot be loaded.\n";

namespace {

struct ButtonWord {
    const char *word;
    int button;
};
// Read in both directions: parseAnswer turns a word into its button and buttonName turns a button
// back into its word, so a new entry extends --answer and the report together. No entry is 0,
// which lets givenAnswer use 0 for "no answer given".
const ButtonWord buttonWords[] = {
    {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
    {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},
};

// std::from_chars takes decimal digits with an optional minus sign, but no leading space, plus
// sign or 0x prefix, and reports a number too large for int as an error. For "12x" it stops at the
// x, so stop differs from end and the result is false, although value already holds 12.
bool parseInt(const std::string &text, int &value) {
    const char *end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// Keeps empty parts: "5::3" gives "5", "" and "3", and a text without the separator comes back as
// one part. The parts thus number one more than the separators, which is what parseKey's count
// test relies on.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// [CYCLE/]FRAME:VK[:COUNT], COUNT only when withCount.
bool parseKey(const std::string &text, bool withCount, KeyPress &key) {
    std::string rest = text;
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        // Without a slash key.cycle keeps its default of 1. "2/5:65" sets cycle 2 and leaves
        // "5:65" for the rest; a second slash would stay in the frame part and fail in parseInt.
        if (!parseInt(rest.substr(0, slash), key.cycle) || key.cycle < 1)
            return false;
        rest = rest.substr(slash + 1);
    }
    const std::vector<std::string> parts = split(rest, ':');
    // The count must match exactly, so --key refuses a COUNT and --hold insists on one. "5:65:3"
    // for --hold means down before frame 5 and up before frame 8.
    if (parts.size() != (withCount ? 3u : 2u))
        return false;
    if (!parseInt(parts[0], key.frame) || key.frame < 0)
        return false;
    if (!parseInt(parts[1], key.virtualKey) || key.virtualKey < 1 || key.virtualKey > 255)
        return false;
    if (withCount && (!parseInt(parts[2], key.frames) || key.frames < 1))
        return false;
    return true;
}

bool parseAnswer(const std::string &text, Options &options) {
    // Searching from the right lets a caption contain an equals sign itself: "A=B=yes" answers the
    // caption "A=B" with yes. An empty caption is accepted too, and matches boxes whose caption is
    // empty or null.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos)
        return false;
    const std::string word = text.substr(equals + 1);
    for (const ButtonWord &b : buttonWords) {
        if (word == b.word) {
            // The list for a caption is created only together with its first button, so no list in
            // the map is ever empty; givenAnswer depends on that when it subtracts 1 from the
            // size.
            options.answers[text.substr(0, equals)].push_back(b.button);
            return true;
        }
    }
    return false;
}

bool parseDisplayMode(const std::string &text, DisplayModePolicy &policy) {
    if (text == "accept")
        policy = DisplayModePolicy::accept;
    else if (text == "refuse")
        policy = DisplayModePolicy::refuse;
    else if (text == "real")
        policy = DisplayModePolicy::real;
    else
        return false;
    return true;
}

// One option with its value; false when the value is missing or does not parse.
bool parseValued(const std::string &name, const std::string &value, Options &o) {
    KeyPress key;
    if (name == "--plugin") {
        o.plugin = value;
        return !value.empty();
    }
    // Range tests run after parseInt has stored the number, so a refused value such as --cycles 0
    // is left in the record while the false result makes parseOptions stop. A repeated
    // single-value option overwrites the earlier one; --get-module, --answer and the key options
    // add to their lists.
    if (name == "--frames")
        return parseInt(value, o.frames) && o.frames >= 0;
    if (name == "--cycles")
        return parseInt(value, o.cycles) && o.cycles >= 1;
    if (name == "--fps")
        return parseInt(value, o.fps) && o.fps >= 1;
    if (name == "--signal") {
        const auto signal = parseSyntheticSignal(value);
        if (signal)
            o.signal = *signal;
        return signal.has_value();
    }
    if (name == "--get-module") {
        int index = 0;
        if (!parseInt(value, index))
            return false;
        o.getModules.push_back(index);
        return true;
    }
    if (name == "--answer")
        return parseAnswer(value, o);
    if (name == "--display-mode")
        return parseDisplayMode(value, o.displayMode);
    if (name == "--save-frame") {
        o.saveFrame = value;
        return !value.empty();
    }
    if (name == "--save-at")
        return parseInt(value, o.saveAt) && o.saveAt >= 0;
    if (name == "--key" || name == "--hold" || name == "--syskey") {
        key.system = name == "--syskey";
        if (!parseKey(value, name == "--hold", key))
            return false;
        o.keys.push_back(key);
        return true;
    }
    return false;
}

// The names here must be the same as those parseValued handles. One missing here is reported as an
// unknown option, and one missing there as a bad value, whatever its value.
bool isValued(const std::string &name) {
    static const char *const valued[] = {
        "--plugin",       "--frames",     "--cycles",  "--fps", "--signal", "--get-module", "--answer",
        "--display-mode", "--save-frame", "--save-at", "--key", "--hold",   "--syskey"};
    for (const char *v : valued)
        if (name == v)
            return true;
    return false;
}

} // namespace

// The branch order matters: a missing value is detected before argv[i + 1] is read, and the final
// ++i skips the value only after it was accepted. A value may start with a dash, so --get-module
// -1 works. Asking for --help lifts only the need for --plugin; other errors are still returned.
std::string parseOptions(int argc, char **argv, Options &o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help")
            o.help = true;
        else if (name == "--config")
            o.config = true;
        else if (name == "--config-only")
            o.configOnly = true;
        else if (name == "--keep-rendering")
            o.keepRendering = true;
        else if (name == "--measure-light")
            o.measureLight = true;
        else if (name == "--real-messageboxes")
            o.realMessageBoxes = true;
        else if (!isValued(name))
            return "unknown option " + name;
        else if (i + 1 == argc)
            return name + " needs a value";
        else if (!parseValued(name, argv[i + 1], o))
            return "bad value for " + name + ": " + argv[i + 1];
        else
            ++i;
    }
    if (!o.help && o.plugin.empty())
        return "--plugin is required";
    return "";
}

// A linear search for the first entry with this value. Button 0, which MessageBoxA returns when it
// fails, is not in the table and reads as "unknown".
const char *buttonName(int button) {
    for (const ButtonWord &b : buttonWords)
        if (b.button == button)
            return b.word;
    return "unknown";
}
