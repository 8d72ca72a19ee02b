// The shared text helpers: the clean-up of text fields in both forms and the 12-hour clock
// in both of its texts.
#include <gtest/gtest.h>

#include <string>

#include "common/clock_text.h"
#include "common/screen_text.h"

namespace {

// In the default form each NUL byte becomes a space, blanks are trimmed at both ends and letters
// are capitalised. For example, "  ab\0c  " reads as "  ab c  " and ends as "AB C". Five NULs
// become five blanks and trim to empty.
TEST(CleanFieldText, LookupFormTrimsBothEndsAndTakesCapitals) {
    const struct {
        std::string in, out;
    } cases[] = {
        {std::string("  ab\0c  ", 8), "AB C"},
        {std::string(5, '\0'), ""},
        {"\tid 7\t", "\tID 7\t"},  // only blanks count as blanks
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        common::CleanFieldText(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

// The TrimTrailing form also turns NULs into spaces, but it drops only trailing blanks and keeps
// letter case. For example, "AB\0C\0\0" becomes "AB C  " and then "AB C", while " Store " keeps
// its leading blank.
TEST(CleanFieldText, KitchenFormKeepsLeadingBlanksAndLetterCase) {
    const struct {
        std::string in, out;
    } cases[] = {
        {std::string("AB\0C\0\0", 6), "AB C"},
        {std::string(3, '\0'), ""},
        {" Store ", " Store"},
        {std::string("a\0", 2), "a"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        common::CleanFieldText(text, common::CleanForm::TrimTrailing);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

// Seconds are dropped and hours below 10 get a leading space, so "09:05:59" gives " 9:05a".
// Clock12Of ends with one letter, Clock12mOf with "am" or "pm".
TEST(TwelveHourClock, EachTextKeepsItsForm) {
    const struct {
        const char* time;
        const char* six;
        const char* seven;
    } cases[] = {
        {"00:05:00", "12:05a", "12:05am"}, {"09:05:59", " 9:05a", " 9:05am"},
        {"11:59:00", "11:59a", "11:59am"}, {"12:00:00", "12:00p", "12:00pm"},
        {"13:05:00", " 1:05p", " 1:05pm"}, {"23:59:59", "11:59p", "11:59pm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::Clock12Of(c.time), c.six) << c.time;
        EXPECT_EQ(common::Clock12mOf(c.time), c.seven) << c.time;
    }
    // Hours 0 and 12 both read as 12; the letter turns to 'p' from hour 12 on, so midnight gives
    // "12:05a" and noon "12:00p".
    EXPECT_EQ(common::TwelveHour(0), 12);
    EXPECT_EQ(common::TwelveHour(12), 12);
    EXPECT_EQ(common::TwelveHour(13), 1);
    EXPECT_EQ(common::HourLetter(11), 'a');
    EXPECT_EQ(common::HourLetter(12), 'p');
}

}  // namespace
