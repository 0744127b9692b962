// windows1252_test.cpp — the crossings between the plug-in's code page and UTF-8, byte by byte.
#include "platform/windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks three conversions between Windows-1252 and UTF-8 against tables of input and expected
// bytes, each table looped through one platform function. Bytes outside ASCII are spelled as hex
// escapes, so the expectations don't hang on the source file's encoding. Input that can't be
// converted must still leave a mark: U+FFFD on the way to UTF-8, a question mark on the way back.
TEST(Windows1252, BecomesUtf8WithTheCodePagesOwnCharacters) {
    struct Case {
        std::string codePage, utf8;
    } cases[] = {
        {"", ""},
        {"Vellumbra Tannix. Current Frames Per Second: 60",
         "Vellumbra Tannix. Current Frames Per Second: 60"},
        {"caf\xe9", "caf\xc3\xa9"},                       // é, as in Latin-1
        {"bins 1-19, 1\x96", "bins 1-19, 1\xe2\x80\x93"}, // the en dash
        {"\x97", "\xe2\x80\x94"},                         // the em dash
        {"\x80", "\xe2\x82\xac"},                         // the euro sign
        {"\xd7", "\xc3\x97"},                             // the multiplication sign
        {"\x81", "\xef\xbf\xbd"}, // undefined in the code page: the replacement character
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::utf8FromWindows1252(c.codePage), c.utf8) << c.codePage;
}

// A valid character the code page lacks costs one question mark whatever its length, so the six
// bytes of two characters become two marks. Malformed input costs one mark per byte: the
// three-byte surrogate becomes three.
TEST(Windows1252, TakesUtf8WithAQuestionMarkForWhatItLacks) {
    struct Case {
        const char *what;
        std::string utf8, codePage;
    } cases[] = {
        {"ASCII", "gain 1.8", "gain 1.8"},
        {"the multiplication sign", "gain \xc3\x97 1.8", "gain \xd7 1.8"},
        {"the en dash", "bins 1\xe2\x80\x93", "bins 1\x96"},
        {"the euro sign", "\xe2\x82\xac", "\x80"},
        {"Latin-1", "caf\xc3\xa9", "caf\xe9"},
        {"characters the code page lacks", "\xe6\x97\xa5\xe6\x9c\xac", "??"},
        {"a C1 control, which the code page fills with other characters", "\xc2\x85", "?"},
        {"a byte that starts nothing", "a\xff-", "a?-"},
        {"an overlong slash", "\xc0\xaf", "??"},
        {"a surrogate", "\xed\xa0\x80", "???"},
        {"a sequence cut short", "x\xe2\x80", "x??"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::windows1252FromUtf8(c.utf8), c.codePage) << c.what;
}

// A rejected sequence is replaced byte by byte, not as a whole: F4 90 80 80 would decode to
// 0x110000, so four replacements are expected. In the file name, E9 announces a three-byte
// sequence but a full stop follows, so only E9 is replaced.
TEST(Windows1252, ValidUtf8KeepsEveryValidSequenceAndReplacesEveryOtherByte) {
    const std::string replacement = "\xef\xbf\xbd";
    struct Case {
        const char *what;
        std::string text, valid;
    } cases[] = {
        {"ASCII", "song.flac", "song.flac"},
        {"two, three and four bytes", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5",
         "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb5"},
        {"a Latin-1 file name", "caf\xe9.wav", "caf" + replacement + ".wav"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"a sequence cut short", "\xe2\x80", replacement + replacement},
        {"a continuation byte alone", "\x80z", replacement + "z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::validUtf8(c.text), c.valid) << c.what;
}

} // namespace
