/*
 * Tests parse_font_style on comma-separated lists of "bold" and "monospace". The words are matched
 * in any case and order, spaces around them are allowed, and repeats are accepted. The empty
 * string is valid and sets neither flag. Other words, empty items, other separators and run-on
 * words give no value.
 */
#include <gtest/gtest.h>

#include "console/truetype/truetype.h"

namespace {

struct StyleCase {
    const char* style;
    bool valid, monospace, bold;
};

TEST(FontStyle, TheTwoWordsInAnyOrderAndCase) {
    const StyleCase cases[] = {
        {"", true, false, false},
        {"monospace,bold", true, true, true},
        {"BOLD,Monospace", true, true, true},
        {" bold , monospace ", true, true, true},
        {"bold", true, false, true},
        {"MONOSPACE", true, true, false},
        {"bold,bold", true, false, true},
        {"italic", false, false, false},
        {"bold,", false, false, false},
        {",bold", false, false, false},
        {"bold monospace", false, false, false},
        {"bold;monospace", false, false, false},
        {"boldx", false, false, false},
    };
    for (const StyleCase& c : cases) {
        const std::optional<con::FontStyle> parsed = con::parse_font_style(c.style);
        ASSERT_EQ(parsed.has_value(), c.valid) << '"' << c.style << '"';
        // Only a parsed style has flags to check.
        if (!parsed) continue;
        EXPECT_EQ(parsed->monospace, c.monospace) << c.style;
        EXPECT_EQ(parsed->bold, c.bold) << c.style;
    }
}

}  // namespace
