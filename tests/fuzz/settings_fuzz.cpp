// settings_fuzz.cpp — libFuzzer target for the settings reader of the Linux builds: any bytes are read as a
// settings file (the sanitizers watch the reading), line by line and for the two keys the plug-in asks for.
// A value that is there does not depend on the default, and names match whatever their case.
#include "platform/platform.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

int read(const std::string &text, const char *section, const char *key, int def) {
    std::istringstream stream(text);
    return platform::readProfileInt(stream, section, key, def);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::istringstream lines(text);
    platform::readProfileSection(lines, "Vellumbra Tannix 2.0b");
    const char *keys[][2] = {{"width", "WIDTH"}, {"height", "Height"}};
    for (const auto &key : keys) {
        const int first = read(text, "Vellumbra Tannix 2.0b", key[0], -1);
        const int second = read(text, "Vellumbra Tannix 2.0b", key[0], 12345);
        if ((first != -1 && second != first) || (second != 12345 && first != second))
            std::abort();
        if (read(text, "VELLUMBRA tannix 2.0B", key[1], -1) != first)
            std::abort();
    }
    return 0;
}
