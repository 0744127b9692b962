// windows1252.cpp — a strict UTF-8 reader (no overlong forms, no surrogates, nothing past U+10FFFF), so that
// what it passes on is UTF-8 every reader accepts, and the 32 codes where Windows-1252 differs from Latin-1.
#include "platform/windows1252.h"

#include <iterator>

namespace platform {

namespace {

constexpr uint32_t replacement = 0xFFFD;

// Unicode of the codes 128 to 159; 0 where the code page defines no character.
constexpr uint16_t high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(std::string &out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The character that starts at `at`, and how many bytes it takes; a byte that starts no valid sequence is
// taken alone and reported as none.
struct Decoded {
    bool valid;
    uint32_t character;
    size_t length;
};

Decoded decode(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {true, lead, 1};
    size_t length = 0;
    uint32_t c = 0, lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, lowest = 0x10000;
    } else {
        return {false, 0, 1};
    }
    if (at + length > text.size())
        return {false, 0, 1};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {false, 0, 1};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {false, 0, 1};
    return {true, c, length};
}

} // namespace

uint32_t windows1252Character(unsigned char code) {
    if (code >= 0x80 && code < 0xA0)
        return high[code - 0x80];
    return code;
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char byte : text) {
        const uint32_t c = windows1252Character(static_cast<unsigned char>(byte));
        appendUtf8(out, c ? c : replacement);
    }
    return out;
}

std::string windows1252FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Decoded d = decode(text, at);
        at += d.length;
        char code = '?';
        if (d.valid && (d.character < 0x80 || (d.character >= 0xA0 && d.character <= 0xFF))) {
            code = char(d.character);
        } else if (d.valid) {
            for (size_t i = 0; i < std::size(high); ++i)
                if (high[i] == d.character)
                    code = char(0x80 + i);
        }
        out += code;
    }
    return out;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Decoded d = decode(text, at);
        if (d.valid)
            out.append(text.substr(at, d.length));
        else
            appendUtf8(out, replacement);
        at += d.length;
    }
    return out;
}

} // namespace platform
