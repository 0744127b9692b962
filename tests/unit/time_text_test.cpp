// time_text_test.cpp — moments of music as a person writes them, and back.
#include "time_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// Every part after the first needs two digits and a value below 60, and only the last may have a
// fraction, with digits on both sides of the point. 1:02:03 is 3600 + 120 + 3 = 3723.
TEST(TimeText, SecondsOrAClocksMinutesAndSeconds) {
    struct Case {
        const char *text;
        std::optional<double> seconds;
    } cases[] = {
        {"95", 95.0},
        {"12.5", 12.5},
        {"0", 0.0},
        {"1:35", 95.0},
        {"1:35.5", 95.5},
        {"0:05", 5.0},
        {"1:02:03", 3723.0},
        {"100:00", 6000.0}, // the first part has no upper bound
        {"1:5", std::nullopt},
        {"1:75", std::nullopt},
        {"1:60", std::nullopt},
        {"1:60:00", std::nullopt},
        {"1:3.5", std::nullopt},
        {"1.5:30", std::nullopt},
        {"1:02:03:04", std::nullopt},
        {":30", std::nullopt},
        {"1:", std::nullopt},
        {"1::30", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"1e3", std::nullopt},
        {"12.", std::nullopt},
        {".5", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"ten", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> parsed = parseTime(c.text);
        // This stops the test on a mismatch, so the dereferences below never touch an empty
        // optional.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value()) << "'" << c.text << "'";
        if (parsed) {
            EXPECT_DOUBLE_EQ(*parsed, *c.seconds) << "'" << c.text << "'";
        }
    }
}

// Rounding to milliseconds has to come before the split into parts: 59.9996 becomes 60000 ms and
// so 1:00.000, where rounding the seconds alone would give 0:60.000.
TEST(TimeText, ClockTextToTheMillisecond) {
    struct Case {
        double seconds;
        const char *text;
    } cases[] = {
        {0.0, "0:00.000"},       {2.0, "0:02.000"},        {95.5, "1:35.500"},
        {1.0666667, "0:01.067"}, {3723.25, "1:02:03.250"}, {59.9996, "1:00.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
}

} // namespace

// A file's length in the player, a progress line's times: whole seconds, hours only from an hour on.
TEST(TimeText, WholeSecondsAreSaidInMinutesOrFromAnHourOnInHours) {
    // Here too rounding comes first: 59.5 becomes 60 and reads 1:00, while 3599.4 becomes 3599 and
    // stays below the hour as 59:59.
    const std::pair<double, const char *> cases[] = {{0.0, "0:00"},        {192.4, "3:12"},
                                                     {3599.4, "59:59"},    {3725.0, "1:02:05"},
                                                     {10800.0, "3:00:00"}, {59.5, "1:00"}};
    for (const auto &[seconds, said] : cases)
        EXPECT_EQ(wholeClockText(seconds), said) << seconds;
}
