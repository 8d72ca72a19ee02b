// Code page 437 glyphs and the conversions to and from UTF-8.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/cp437.h"

namespace {

// The low control bytes and 127 map to drawing glyphs rather than controls, and byte 0 maps to a
// blank. The upper half holds accented letters, shades and the box-drawing frame pieces.
TEST(Cp437, GlyphsTheProgramsDrawWith) {
    struct Case {
        unsigned char byte;
        char32_t glyph;
    };
    const Case cases[] = {{0, U' '},        {1, U'\u263A'},   {2, U'\u263B'},   {7, U'\u2022'},
                          {13, U'\u266A'},  {16, U'\u25BA'},  {17, U'\u25C4'},  {22, U'\u25AC'},
                          {24, U'\u2191'},  {25, U'\u2193'},  {31, U'\u25BC'},  {'A', U'A'},
                          {'~', U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'},
                          {179, U'\u2502'}, {186, U'\u2551'}, {187, U'\u2557'}, {188, U'\u255D'},
                          {196, U'\u2500'}, {200, U'\u255A'}, {201, U'\u2554'}, {205, U'\u2550'},
                          {218, U'\u250C'}, {219, U'\u2588'}, {220, U'\u2584'}, {223, U'\u2580'},
                          {246, U'\u00F7'}, {251, U'\u221A'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
    for (const auto& c : cases)
        EXPECT_EQ(con::cp437_unicode(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Cp437, EveryByteHasItsOwnGlyph) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) seen.insert(con::cp437_unicode(static_cast<unsigned char>(b)));
    // 256 bytes give 255 distinct glyphs, so any second shared glyph would lower the count.
    EXPECT_EQ(seen.size(), 255u);  // only 0 and 32 share the blank
}

TEST(Cp437, Utf8RoundTripsEveryByteButZero) {
    // Byte 0 is left out because it becomes a plain space, which converts back to byte 32.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(con::utf8_to_cp437(con::cp437_to_utf8(byte)), byte) << "byte " << b;
    }
    EXPECT_EQ(con::cp437_to_utf8(std::string(1, '\0')), " ");
}

TEST(Cp437, ConvertsFrameTextBothWays) {
    // The two strings are the same frame and label in each encoding, checked in both directions.
    const std::string bytes = "\xc9\xcd\xbb Hi \xb3";
    const std::string utf8 = "\u2554\u2550\u2557 Hi \u2502";
    EXPECT_EQ(con::cp437_to_utf8(bytes), utf8);
    EXPECT_EQ(con::utf8_to_cp437(utf8), bytes);
}

TEST(Cp437, UnknownAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(con::utf8_to_cp437("\u20ac5"), "?5");  // the euro sign has no glyph
    EXPECT_EQ(con::utf8_to_cp437("a\xff"
                                 "b"),
              "a?b");                                        // not UTF-8
    EXPECT_EQ(con::utf8_to_cp437("\xe2\x95"), "??");         // cut short
    EXPECT_EQ(con::utf8_to_cp437("\xf0\x9f\x98\x80"), "?");  // outside the table
    // Tab, CR and LF come back as the same bytes, so line endings in text files survive the
    // conversion.
    EXPECT_EQ(con::utf8_to_cp437("tab\there\r\n"), "tab\there\r\n");
}

}  // namespace
