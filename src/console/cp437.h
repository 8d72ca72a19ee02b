// Code page 437: the glyph set of the console.
#pragma once

#include <string>
#include <string_view>

namespace con {

// The Unicode character that shows code-page-437 byte `c` (0 -> U+0020 blank; 1-31 and 127
// as their classic glyphs: U+263A, U+263B, ... U+2302; 128-255 the standard table).
char32_t cp437_unicode(unsigned char c);
// UTF-8 of bytes in code page 437 (every byte as its glyph).
std::string cp437_to_utf8(std::string_view bytes);
// Code page 437 of UTF-8 text: ASCII (0-127) stands for itself, every other character with
// a glyph becomes its byte (U+263A -> 1, U+2550 -> 205, U+00A0 -> 255); characters without
// a glyph and malformed bytes become "?".
std::string utf8_to_cp437(std::string_view utf8);

}  // namespace con
