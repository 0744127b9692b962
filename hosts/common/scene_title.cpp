// scene_title.cpp — words from the ring's own table of class names, so that a scene added to the ring needs
// no name of its own anywhere else.
#include "scene_title.h"

#include "scene/SceneRing.h"

#include <cctype>

std::string sceneWords(std::string_view className) {
    constexpr std::string_view suffix = "Scene";
    if (className.ends_with(suffix) && className.size() > suffix.size())
        className.remove_suffix(suffix.size());
    std::string words;
    for (char c : className) {
        const bool capital = std::isupper(static_cast<unsigned char>(c)) != 0;
        if (capital && !words.empty()) {
            words += ' ';
            words += char(std::tolower(static_cast<unsigned char>(c)));
        } else {
            words += c;
        }
    }
    return words;
}

std::string sceneTitle(int position) {
    const auto ring = sceneRing();
    if (position < 1 || size_t(position) > ring.size())
        return "";
    return std::to_string(position) + " " + sceneWords(ring[size_t(position - 1)].name);
}
