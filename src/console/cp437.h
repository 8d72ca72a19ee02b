// Code page 437: the glyph set of the console.
#pragma once

#include <string>
#include <string_view>

namespace con {

// The Unicode character that shows code-page-437 byte `c` (0 -> U+0020 blank; 1-31 and 127
// as their classic glyphs: U+263A, U+263B, ... U+2302).
char32_t cp437_unicode(unsigned char c);
// UTF-8 of bytes in code page 437.
std::string cp437_to_utf8(std::string_view bytes);
// Code page 437 of UTF-8 text; characters without a glyph become "?". Plain ASCII 32-126
// maps to itself.
std::string utf8_to_cp437(std::string_view utf8);

}  // namespace con
