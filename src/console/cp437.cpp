/*
 * Converts between code-page-437 bytes and UTF-8 through the one 256-entry glyph table. Bytes to
 * UTF-8 looks each byte up and encodes its glyph. UTF-8 to bytes decodes one code point at a time,
 * lets ASCII through as it stands, and finds every other code point in a sorted copy of the table
 * that is built once, on first use. Characters the table lacks, and malformed sequences, become
 * "?".
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace con {

namespace {

// Glyph of every byte: 0 as a blank, 1-31 and 127 as the classic symbols, 128-255 the
// accented letters, box drawing, blocks and Greek and mathematical signs.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32-39
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40-47
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48-55
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56-63
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64-71
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72-79
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80-87
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88-95
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96-103
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104-111
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112-119
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120-127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

// Code points in order, for the reverse look-up (U+0020 is byte 32, not byte 0).
struct Reverse {
    // Holds bytes 1 to 255 only, so the entry of byte b sits at index b - 1 before sorting.
    std::array<std::pair<char32_t, unsigned char>, 255> entries{};
    Reverse() {
        for (int b = 1; b < 256; ++b) entries[b - 1] = {kGlyphs[b], static_cast<unsigned char>(b)};
        // Pairs sort by code point first and byte second, which is what lets lower_bound search on
        // the code point alone.
        std::sort(entries.begin(), entries.end());
    }
    int find(char32_t u) const {
        // Searching with byte 0 as the second key lands on the first entry for u, since every
        // stored byte is at least 1.
        auto it = std::lower_bound(entries.begin(), entries.end(),
                                   std::make_pair(u, static_cast<unsigned char>(0)));
        // -1 when no byte shows u; utf8_to_cp437 turns that into "?".
        return it != entries.end() && it->first == u ? it->second : -1;
    }
};

const Reverse& reverse() {
    // Function-local static: the sort runs once, on the first call, and later calls reuse the
    // table.
    static const Reverse r;
    return r;
}

// Encodes in 1 to 3 bytes; every glyph in the table is below U+10000, so no 4-byte form is needed
// here. Example: U+2550 gives E2 95 90.
void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        // Example: U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

// Decodes one UTF-8 character at `i` (advancing it); -1 for a malformed sequence, of which
// one byte is consumed.
long next_code_point(std::string_view s, size_t& i) {
    // The caller keeps i below s.size(); the lead byte is consumed whatever follows.
    const unsigned char lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    // F0-F7 lead 3 continuation bytes, E0-EF 2, C2-DF 1; 80-C1 (stray continuations and the
    // overlong C0/C1) give -1. F8 and above fall into the 2 case and are refused on the next line.
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8) return -1;
    // 0x3F >> extra keeps the lead's payload bits: 0x1F for a 2-byte form, 0x0F for 3, 0x07 for 4.
    long u = lead & (0x3F >> extra);
    // A sequence cut off by the end of the text returns with only the lead consumed.
    if (i + extra > s.size()) return -1;
    for (int k = 0; k < extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        // i is not advanced past the bad byte, so the next call reads it as a lead of its own.
        if ((c & 0xC0) != 0x80) return -1;
        u = (u << 6) | (c & 0x3F);
    }
    i += extra;
    return u;
}

}  // namespace

char32_t cp437_unicode(unsigned char c) { return kGlyphs[c]; }

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Byte 0 comes out as a space, so converting back gives byte 32, not 0.
    for (unsigned char b : bytes) append_utf8(out, kGlyphs[b]);
    return out;
}

std::string utf8_to_cp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const long u = next_code_point(utf8, i);
        // ASCII skips the table, so "\x01" stays byte 1; U+263A also becomes byte 1 through the
        // look-up.
        if (u >= 0 && u < 0x80) {
            // Plain ASCII, control characters included, stands for itself.
            out.push_back(static_cast<char>(u));
            continue;
        }
        // A malformed sequence skips the look-up; a valid code point outside the table (any 4-byte
        // character) becomes a single "?".
        const int b = u < 0 ? -1 : reverse().find(static_cast<char32_t>(u));
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

}  // namespace con
