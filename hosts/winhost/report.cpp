// report.cpp — event lines for the host's output.
#include "report.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// Builds each event as one string, escaping values in a single pass so that an added backslash is
// not escaped again, and writes it to stdout in one call at emit.
std::string escaped(const std::string &value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

Event::Event(const char *name) : line(name) {}

Event &Event::text(const char *key, const std::string &value) {
    line += '\t';
    line += key;
    line += '=';
    line += escaped(value);
    return *this;
}

Event &Event::number(const char *key, long long value) { return text(key, std::to_string(value)); }

// The longest result is 0x and 16 digits, 19 bytes with the terminator, so 32 are enough.
Event &Event::hex(const char *key, unsigned long long value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "0x%llX", value);
    return text(key, digits);
}

Event &Event::yesNo(const char *key, bool value) { return text(key, value ? "yes" : "no"); }

// The newline is added to the stored line itself, so an event is meant to be emitted once.
void Event::emit() {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void useBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }
