// capture_devices.cpp — names in, a choice out.
#include "capture_devices.h"

#include <algorithm>
#include <cctype>

#include <SDL.h>

namespace {

// Settles which capture device to listen to, or gives a one-line reason why none fits. Two
// functions query SDL; the others work only on the lists handed to them, so their results depend
// on nothing else. SDL's plain names and a sound server's richer records share one matcher,
// findSource, which findCaptureDevice reaches by wrapping each name as a source.
const std::string monitorPrefix = "Monitor of ";

std::string lowerCase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

std::vector<std::string> captureDeviceNames() {
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
        if (const char *name = SDL_GetAudioDeviceName(i, 1))
            names.emplace_back(name);
    return names;
}

std::string defaultDeviceName(bool capture) {
    char *name = nullptr;
    SDL_AudioSpec spec;
    if (SDL_GetDefaultAudioInfo(&name, &spec, capture) != 0 || !name)
        return "";
    // SDL allocates the name and leaves its release to the caller, so it is copied before
    // SDL_free.
    std::string result = name;
    SDL_free(name);
    return result;
}

std::optional<std::string> monitorToListenTo(std::span<const std::string> names,
                                             const std::string &defaultOutput) {
    if (!defaultOutput.empty()) {
        const std::string own = monitorPrefix + defaultOutput;
        if (std::find(names.begin(), names.end(), own) != names.end())
            return own;
    }
    for (const std::string &name : names)
        if (name.starts_with(monitorPrefix))
            return name;
    return std::nullopt;
}

DeviceMatch findCaptureDevice(std::span<const std::string> names, const std::string &wanted) {
    std::vector<SoundSource> sources;
    // The name stands in as the description too, so both of findSource's tests see the same text.
    for (const std::string &name : names)
        sources.push_back({name, name, ""});
    return findSource(sources, wanted);
}

std::optional<std::string> sourceToListenTo(std::span<const SoundSource> sources,
                                            const std::string &defaultSink) {
    // A microphone's monitorOf is empty, so without the first test an unknown default sink, also
    // empty, would match it as a monitor.
    for (const SoundSource &source : sources)
        if (!defaultSink.empty() && source.monitorOf == defaultSink)
            return source.name;
    for (const SoundSource &source : sources)
        if (!source.monitorOf.empty())
            return source.name;
    return std::nullopt;
}

DeviceMatch findSource(std::span<const SoundSource> sources, const std::string &wanted) {
    for (const SoundSource &source : sources)
        if (source.name == wanted)
            return {wanted, ""};
    std::vector<std::string> described, containing;
    const std::string part = lowerCase(wanted);
    for (const SoundSource &source : sources) {
        if (source.description == wanted)
            described.push_back(source.name);
        // An empty part would be found in every name, hence the check.
        if (!part.empty() && (lowerCase(source.name).find(part) != std::string::npos ||
                              lowerCase(source.description).find(part) != std::string::npos))
            containing.push_back(source.name);
    }
    // Two sources sharing the wanted description settle nothing here; both also contain it, so
    // they end up in the list of candidates below.
    if (described.size() == 1)
        return {described.front(), ""};
    if (containing.size() == 1)
        return {containing.front(), ""};
    if (containing.empty())
        return {std::nullopt,
                "no capture device is called '" + wanted + "' (tannix --list-devices shows them)"};
    std::string list;
    for (const std::string &name : containing)
        list += (list.empty() ? "'" : ", '") + name + "'";
    return {std::nullopt, "'" + wanted + "' could be any of " + list + "; give more of the name"};
}

std::string sourceListing(const SoundSource &source, bool picked) {
    std::string line = "  " + source.name + "  \"" + source.description + "\"";
    if (!source.monitorOf.empty())
        line += "  [monitor]";
    if (picked)
        line += "    (what --listen picks)";
    return line;
}
