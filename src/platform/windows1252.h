// windows1252.h — the plug-in's text and the rest of the world's. The plug-in writes its window title and
// draws its font in Windows-1252, as the ANSI functions of Windows take it; SDL, X and every Linux program
// around it speak UTF-8. These are the crossings, in one place, with one table of the code page's characters.
// What they do not do: any other code page, or normalisation of what is valid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character of a Windows-1252 code; 0 for the five codes the code page leaves undefined.
// Codes below 128 and from 160 on are the same in Latin-1 and Unicode.
uint32_t windows1252Character(unsigned char code);

// Windows-1252 text as UTF-8; an undefined code becomes U+FFFD, the replacement character.
std::string utf8FromWindows1252(std::string_view text);

// UTF-8 text as Windows-1252, for the bitmap font: a character the code page lacks, or a byte that is not
// part of a valid UTF-8 sequence, becomes '?'.
std::string windows1252FromUtf8(std::string_view text);

// The text with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD: file names on
// Linux are bytes, and one invalid byte in a window title makes X refuse the whole title.
std::string validUtf8(std::string_view text);

} // namespace platform
