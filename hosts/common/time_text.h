// time_text.h — moments and lengths of music as a person writes them on a command line: plain seconds
// ("95", "12.5") or a clock's "m:ss" and "h:mm:ss" ("1:35", "1:02:03", "1:35.5"); and back into that form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The seconds the text stands for; none for anything else. After a colon come exactly two digits below 60,
// so that "1:5" (1:05 or 1:50?) and "1:75" are refused rather than guessed; only the last part may have a
// fraction. No signs or exponents: a moment of music is written as a clock shows it.
std::optional<double> parseTime(std::string_view text);

// "0:02.000", "1:35.500", "1:02:03.000": minutes and seconds to the millisecond, hours only where there are
// any.
std::string clockText(double seconds);

// "0:26", "3:00:00": to the nearest whole second, as a player shows a length or a progress line the time.
std::string wholeClockText(double seconds);
