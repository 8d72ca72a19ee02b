// Number text, text to number, and the picture formatter.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/numtext.h"
#include "console/screen.h"

namespace {

using con::UsingValue;

// Pairs a value with the exact text number_text must give for it.
struct TextCase {
    double value;
    const char* text;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

// Compares number_text byte for byte, so a leading blank or a dropped zero before the point counts
// as a failure.
TEST_P(NumberTextTest, WritesAsTheConsoleDoes) {
    EXPECT_EQ(con::number_text(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Doubles, NumberTextTest,
    ::testing::Values(TextCase{0.0, " 0"}, TextCase{-0.0, " 0"}, TextCase{42.0, " 42"},
                      TextCase{-1234.5, "-1234.5"}, TextCase{-0.5, "-.5"},
                      TextCase{0.1 + 0.2, " .3"}, TextCase{1.0 / 3.0, " .3333333333333333"},
                      TextCase{2.0 / 3.0, " .6666666666666666"},
                      TextCase{100.0 / 7.0, " 14.2857142857143"},  // 16th digit 9: 15 digits
                      TextCase{0.9999999999999999, " 1"}, TextCase{1e15, " 1000000000000000"},
                      TextCase{1e16, " 1D+16"}, TextCase{1e17, " 1D+17"}, TextCase{1e25, " 1D+25"},
                      TextCase{-1e25, "-1D+25"}, TextCase{1.25e22, " 1.25D+22"},
                      TextCase{1234567890123456e7, " 1.234567890123456D+22"},
                      TextCase{1e100, " 1D+100"}, TextCase{1e-20, " 1D-20"},
                      TextCase{1.0 / 3.0 / 1000.0, " 3.333333333333333D-04"},
                      TextCase{1e-16, " .0000000000000001"}, TextCase{1e-17, " 1D-17"},
                      TextCase{12345678901234.0, " 12345678901234"},
                      TextCase{1234567890123.25, " 1234567890123.25"}));

// Single precision keeps seven significant digits and marks its exponent with E. 1234567 still
// fits, while 1e7 switches to " 1E+07".
TEST(NumberText, SinglesHaveSevenDigitsAndTheELetter) {
    EXPECT_EQ(con::number_text_single(1.0f / 3.0f), " .3333333");
    EXPECT_EQ(con::number_text_single(100.0f / 7.0f), " 14.28571");
    EXPECT_EQ(con::number_text_single(1234567.0f), " 1234567");
    EXPECT_EQ(con::number_text_single(1e7f), " 1E+07");
    EXPECT_EQ(con::number_text_single(-0.25f), "-.25");
    EXPECT_EQ(con::number_text_single(0.1f), " .1");
    EXPECT_EQ(con::number_text_single(1e-8f), " 1E-08");
    EXPECT_EQ(con::number_text_single(0.0f), " 0");
}

// The integer overload follows the same sign rule. Infinities and NaN get their own fixed texts
// rather than digits.
TEST(NumberText, IntegersAndOddValues) {
    EXPECT_EQ(con::number_text(42), " 42");
    EXPECT_EQ(con::number_text(-7), "-7");
    EXPECT_EQ(con::number_text(0), " 0");
    EXPECT_EQ(con::number_text(-2147483648LL), "-2147483648");
    EXPECT_EQ(con::number_text(HUGE_VAL), " 1.#INF");
    EXPECT_EQ(con::number_text(-HUGE_VAL), "-1.#INF");
    EXPECT_EQ(con::number_text(std::nan("")), "-1.#IND");
}

// --- text to number -------------------------------------------------------------------------

struct ValueCase {
    std::string text;
    double value;
};

class NumberValueTest : public ::testing::TestWithParam<ValueCase> {};

// EXPECT_DOUBLE_EQ allows a few units in the last place, so values such as 0.02 read from "2D-2"
// need not be exact.
TEST_P(NumberValueTest, ReadsAsTheConsoleDoes) {
    EXPECT_DOUBLE_EQ(con::number_value(GetParam().text), GetParam().value) << GetParam().text;
}

// In these cases blanks and tabs are skipped anywhere, even between digits, so "  1 2 3 " gives
// 123. Reading stops at the first character that cannot continue the number: "1.2.3" gives 1.2,
// "1-2" gives 1, and "&H1G" gives 1. E and D mark an exponent in either case, and an exponent with
// no digits is ignored. &H, &O and &B read hex, octal and binary, and an unknown prefix gives 0.
// As expected here, &HFFFF reads as -1 but &H10000 as 65536.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberValueTest,
    ::testing::Values(ValueCase{"", 0}, ValueCase{"abc", 0}, ValueCase{"-", 0}, ValueCase{".", 0},
                      ValueCase{"42", 42}, ValueCase{"  1 2 3 ", 123}, ValueCase{"\t7", 7},
                      ValueCase{"  -  4 . 5", -4.5}, ValueCase{"+3", 3}, ValueCase{"-12.5", -12.5},
                      ValueCase{".5", 0.5}, ValueCase{"5.", 5}, ValueCase{"1.2.3", 1.2},
                      ValueCase{"12abc", 12}, ValueCase{"1-2", 1}, ValueCase{"1.5E3", 1500},
                      ValueCase{"2D-2", 0.02}, ValueCase{"2d+2", 200}, ValueCase{"1e", 1},
                      ValueCase{"3E x", 3}, ValueCase{"1E0000000002", 100},
                      ValueCase{std::string("12\0\0 34", 7), 12},     // a zero byte stops reading
                      ValueCase{std::string(18, '\0'), 0},            // a never-written field
                      ValueCase{"      123456789012", 123456789012},  // stock number text
                      ValueCase{"   1999", 1999}, ValueCase{"&H1B", 27}, ValueCase{"&hff", 255},
                      ValueCase{"&HFFFF", -1}, ValueCase{"&H10000", 65536}, ValueCase{"&O17", 15},
                      ValueCase{"&B101", 5}, ValueCase{"&H", 0}, ValueCase{"&X12", 0},
                      ValueCase{"&H1G", 1}));

// An exponent too large clamps to plus or minus DBL_MAX instead of infinity, and one too small
// gives 0.
TEST(NumberValue, HugeExponentsStayFinite) {
    EXPECT_EQ(con::number_value("1E999"), DBL_MAX);
    EXPECT_EQ(con::number_value("-1D999"), -DBL_MAX);
    EXPECT_EQ(con::number_value("1E-999"), 0.0);
}

// Checks a round trip within a relative 1e-15. For 0.0 the tolerance is 0, so it must come back
// exact.
TEST(NumberValue, ReadsBackWhatNumberTextWrites) {
    for (double v : {0.0, 1.0 / 3.0, -1234.5, 1e25, 1.25e-20, 12345678901234.0})
        EXPECT_NEAR(con::number_value(con::number_text(v)), v, std::fabs(v) * 1e-15) << v;
}

// --- the picture formatter ---------------------------------------------------------------------

struct UsingCase {
    const char* picture;
    std::vector<UsingValue> values;
    const char* text;
};

class FormatUsingTest : public ::testing::TestWithParam<UsingCase> {};

// The picture is printed in the failure message so a failing case can be found among the three
// suites.
TEST_P(FormatUsingTest, LaysOutThePicture) {
    const UsingCase& c = GetParam();
    EXPECT_EQ(con::format_using(c.picture, c.values), c.text) << "picture \"" << c.picture << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatUsingTest,
    ::testing::Values(UsingCase{"##.##", {0.5}, " 0.50"}, UsingCase{"##.##", {-0.5}, "-0.50"},
                      UsingCase{"#.##", {0.5}, "0.50"}, UsingCase{"#.##", {-0.5}, "-.50"},
                      UsingCase{".##", {0.5}, ".50"}, UsingCase{".##", {-0.5}, "%-.50"},
                      UsingCase{"###", {0.0}, "  0"}, UsingCase{"###", {-12.0}, "-12"},
                      UsingCase{"##", {-12.0}, "%-12"}, UsingCase{"##", {123.0}, "%123"},
                      UsingCase{"##.##", {123.456}, "%123.46"}, UsingCase{"##", {99.6}, "%100"},
                      UsingCase{".##", {0.999}, "%1.00"}, UsingCase{"####.##", {12.345}, "  12.35"},
                      UsingCase{"####.##", {19.99}, "  19.99"},
                      UsingCase{"####.##", {-3.005}, "  -3.01"}, UsingCase{"#####", {0.4}, "    0"},
                      UsingCase{"#####", {2.5}, "    3"},
                      UsingCase{"#####.###", {2.5}, "    2.500"},
                      UsingCase{"#####.", {123.0}, "  123."},
                      UsingCase{"##############", {12345678901234.0}, "12345678901234"},
                      UsingCase{"########.##", {1e12}, "%1000000000000.00"},
                      UsingCase{"# = ##.###", {7.0, 7.25}, "7 =  7.250"},
                      UsingCase{"P###", {7.0}, "P  7"}, UsingCase{"[###]", {42.0}, "[ 42]"}));

INSTANTIATE_TEST_SUITE_P(
    Texts, FormatUsingTest,
    ::testing::Values(
        UsingCase{"##:\\\\!m", {9.0, std::string("05"), std::string("a")}, " 9:05am"},
        UsingCase{"##:\\\\!m", {12.0, std::string("30"), std::string("p")}, "12:30pm"},
        UsingCase{
            " '\\\\' Hex = ### Decimal", {std::string("1B"), 27.0}, " '1B' Hex =  27 Decimal"},
        UsingCase{"'!' ASCII = ### Decimal", {std::string("A"), 65.0}, "'A' ASCII =  65 Decimal"},
        UsingCase{"NT \\        \\ TX \\       \\ TL \\        \\",
                  {std::string("12.50"), std::string("1.03"), std::string("13.53")},
                  "NT 12.50      TX 1.03      TL 13.53     "},
        UsingCase{"\\  \\|", {std::string("ABCDEFG")}, "ABCD|"},
        UsingCase{"\\  \\|", {std::string("AB")}, "AB  |"}, UsingCase{"!", {std::string("")}, " "},
        UsingCase{"<&>", {std::string("hello")}, "<hello>"}, UsingCase{"a\\b", {}, "a\\b"},
        UsingCase{"a\\b", {1.0}, "a\\b"}));

INSTANTIATE_TEST_SUITE_P(
    Fields, FormatUsingTest,
    ::testing::Values(
        UsingCase{"##", {1.0, 2.0, 3.0}, " 1 2 3"},          // the picture is used again
        UsingCase{"[###] and [###]", {5.0}, "[  5] and ["},  // stops at a field without value
        UsingCase{"_####", {5.0}, "#  5"}, UsingCase{"100_%", {}, "100%"},
        UsingCase{"###", {std::string(" 12")}, " 12"},     // a text in a number field
        UsingCase{"\\   \\", {-7.0}, "-7   "},             // a number in a text field
        UsingCase{"### \\ \\", {7, "abcd"}, "  7 abc"}));  // an int and a C text

// These overloads take one double, one int or one C text in place of a vector.
TEST(FormatUsing, SingleValueForms) {
    EXPECT_EQ(con::format_using("#####", 1234.0), " 1234");
    EXPECT_EQ(con::format_using("#####", 1234), " 1234");
    EXPECT_EQ(con::format_using("\\   \\", "text field"), "text ");
}

// Writes straight at the cursor, so byte 0x0C lands as a glyph instead of clearing the screen.
TEST(FormatUsing, PrintUsingWritesAtTheCursorAsGlyphs) {
    con::Screen& s = con::screen();
    s.reset();
    s.locate_cursor(4, 10);
    con::print_using_string("\\  \\ ###", {std::string("\x0c"
                                                       "ab"),
                                           5.0});
    // row_text and substr count from 0, so column 10 is index 9. The 8 characters are "\x0cab "
    // from the 4-wide text field followed by " " and "  5".
    EXPECT_EQ(s.row_text(0, 4).substr(9, 8),
              "\x0c"
              "ab    5");
    // The cursor started at column 10 and moves past the 8 written characters to column 18.
    EXPECT_EQ(s.cursor_col(), 18);
    s.reset();
}

}  // namespace
