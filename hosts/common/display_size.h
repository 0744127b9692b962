// display_size.h — the size a Linux program asks the display for (--size): "WxH" with any whole sides from 1,
// or a name of the common 16:9 frames. Whether the GL driver can draw it is the display's question, asked
// when the size is used; here only the writing is checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct DisplaySize {
    int width = 0;
    int height = 0;
    bool operator==(const DisplaySize &) const = default;
};

// "1920x1080" (or "1920X1080"), or 720p, 1080p, 1440p, 2160p; none for anything else.
std::optional<DisplaySize> parseDisplaySize(std::string_view text);

// H.264 in 4:2:0 keeps one colour sample per two by two pixels, so a video's sides are both even.
inline bool evenSides(const DisplaySize &size) { return size.width % 2 == 0 && size.height % 2 == 0; }

// "1920x1080", as the option is written.
std::string sizeText(const DisplaySize &size);
