/*
 * Turns Linux PSF console fonts, version 1 or 2 and gzip-compressed or plain, into the console's
 * 256 code-page-437 glyphs of 8 x 16 pixels. parse_psf checks a file's header and copies out its
 * bitmaps and its Unicode table. build_glyphs then looks each byte's character up in the fonts in
 * order of preference. Bytes that no font covers get the block, box or tiny glyphs drawn here.
 * console_glyphs loads the system folder's fonts once, on its first call, and every later call
 * shares that set.
 */
#include "console/glyphs.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "console/cp437.h"

namespace con {

namespace {

// read_gzip_file gives up and returns nothing beyond this many decompressed bytes, so read_psf
// then fails.
constexpr size_t kMaxFontFile = 4u << 20;  // console fonts are a few KiB

// Little-endian 32 bits at `at`; the caller guarantees four bytes there. Bytes 01 02 00 00 give
// 0x201 = 513.
uint32_t le32(std::string_view d, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(d[at + i]);
    return v;
}

// The UTF-8 character at `pos` (advanced past it); U+FFFD for a broken one.
char32_t next_utf8(std::string_view s, size_t& pos) {
    const auto b = static_cast<uint8_t>(s[pos++]);
    // The lead byte sets how many continuation bytes follow and which of its low bits it keeps. E2
    // 96 B6: 0x02, then (0x02 << 6) | 0x16 = 0x96, then (0x96 << 6) | 0x36 = 0x25B6.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : extra == 1 ? (b & 0x1F) : b;
    for (; extra > 0; --extra) {
        // A truncated or broken sequence still moves `pos` past the lead byte, so parse_psf2's
        // loop always advances.
        if (pos >= s.size()) return 0xFFFD;
        const auto n = static_cast<uint8_t>(s[pos]);
        if ((n & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (n & 0x3F);
        ++pos;
    }
    return c;
}

// Version 1: 2-byte magic, mode, height; width 8; Unicode table of 16-bit values.
bool parse_psf1(std::string_view d, PsfFont& f) {
    const auto mode = static_cast<uint8_t>(d[2]);
    const int height = static_cast<uint8_t>(d[3]);
    // Bit 0 of the mode byte gives 512 glyphs instead of 256. Each row is one byte, so 512 glyphs
    // of height 16 take 8192 bytes after the 4-byte header.
    const int count = (mode & 0x01) ? 512 : 256;
    const size_t bitmap_bytes = static_cast<size_t>(count) * height;
    if (height == 0 || d.size() < 4 + bitmap_bytes) return false;
    f.width = 8;
    f.height = height;
    f.row_bytes = 1;
    f.bitmaps.assign(d.begin() + 4, d.begin() + 4 + bitmap_bytes);
    // Without these mode bits there is no Unicode table, and glyph_from_font will find no
    // character in this font.
    if (!(mode & 0x06)) return true;
    size_t pos = 4 + bitmap_bytes;
    int glyph = 0;
    bool in_sequence = false;  // combining sequences (after 0xFFFE) are not single characters
    // Entries are 16-bit little-endian values. 0xFFFF closes the current glyph's list. Values
    // after 0xFFFE are skipped until then, and emplace keeps the first glyph listed for a
    // character.
    while (glyph < count && pos + 1 < d.size()) {
        const uint32_t v = static_cast<uint8_t>(d[pos]) | (static_cast<uint8_t>(d[pos + 1]) << 8);
        pos += 2;
        if (v == 0xFFFF) {
            ++glyph;
            in_sequence = false;
        } else if (v == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            f.unicode.emplace(static_cast<char32_t>(v), glyph);
        }
    }
    return true;
}

// Version 2: 32-byte header; Unicode table of UTF-8 characters per glyph.
bool parse_psf2(std::string_view d, PsfFont& f) {
    if (d.size() < 32) return false;
    const uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16),
                   charsize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    // With at most 65536 glyphs of at most 8 * 64 bytes each, count * charsize cannot overflow.
    if (width == 0 || height == 0 || width > 64 || height > 64 || count == 0 || count > 65536)
        return false;
    const uint32_t row_bytes = (width + 7) / 8;
    // charsize must match the row layout exactly so that glyph i starts at i * charsize. A header
    // longer than 32 bytes is allowed, and the bitmaps start at its stated size.
    if (charsize != row_bytes * height || header < 32) return false;
    const size_t bitmap_bytes = static_cast<size_t>(count) * charsize;
    // The size is compared after subtracting so that header + bitmap_bytes cannot wrap.
    if (d.size() < header || d.size() - header < bitmap_bytes) return false;
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.row_bytes = static_cast<int>(row_bytes);
    f.bitmaps.assign(d.begin() + header, d.begin() + header + bitmap_bytes);
    if (!(flags & 0x01)) return true;
    size_t pos = header + bitmap_bytes;
    uint32_t glyph = 0;
    bool in_sequence = false;
    // Separators are single bytes; anything else is decoded as one UTF-8 character, however long.
    while (glyph < count && pos < d.size()) {
        const auto b = static_cast<uint8_t>(d[pos]);
        if (b == 0xFF) {
            ++glyph;
            in_sequence = false;
            ++pos;
        } else if (b == 0xFE) {
            in_sequence = true;
            ++pos;
        } else {
            const char32_t c = next_utf8(d, pos);
            if (!in_sequence) f.unicode.emplace(c, static_cast<int>(glyph));
        }
    }
    return true;
}

// gzread also passes an uncompressed file through unchanged. The result is empty on an open
// failure, a read error or an oversize file.
std::string read_gzip_file(const std::string& path) {
    std::string data;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return data;
    char buf[16384];
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) {
        data.append(buf, static_cast<size_t>(n));
        if (data.size() > kMaxFontFile) {
            data.clear();
            break;
        }
    }
    if (n < 0) data.clear();
    gzclose(in);
    return data;
}

// --- glyphs drawn here ------------------------------------------------------------

Glyph filled_rows(int from, int to, uint8_t bits) {
    Glyph g{};
    for (int r = from; r <= to; ++r) g[r] = bits;
    return g;
}

// Even and odd rows alternate, e.g. byte 176 has 0x22 on rows 0, 2, ... and 0x88 on rows 1, 3, ...
Glyph shade(uint8_t even, uint8_t odd) {
    Glyph g{};
    for (int r = 0; r < kGlyphHeight; ++r) g[r] = (r % 2) ? odd : even;
    return g;
}

// Blocks and shades: the glyphs that boxes, bars and shadows are made of.
bool drawn_block(int b, Glyph& g) {
    // 219 is the full cell, 220 rows 8-15, 223 rows 0-7, 221 the left four columns, 222 the right
    // four.
    switch (b) {
        case 176: g = shade(0x22, 0x88); return true;
        case 177: g = shade(0x55, 0xAA); return true;
        case 178: g = shade(0xDD, 0x77); return true;
        case 219: g = filled_rows(0, 15, 0xFF); return true;
        case 220: g = filled_rows(8, 15, 0xFF); return true;
        case 221: g = filled_rows(0, 15, 0xF0); return true;
        case 222: g = filled_rows(0, 15, 0x0F); return true;
        case 223: g = filled_rows(0, 7, 0xFF); return true;
        default: return false;
    }
}

// Box-drawing glyphs 179-218: the line leaving the centre upwards, downwards, to the left
// and to the right, each 0 (none), 1 (single) or 2 (double).
struct Arms {
    uint8_t up, down, left, right;
};
// Indexed by byte - 179.
constexpr Arms kBoxArms[40] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

void vline(Glyph& g, uint8_t bits, int from, int to) {
    for (int r = from; r <= to; ++r) g[r] |= bits;
}
void hline(Glyph& g, int row, int from_col, int to_col) {
    for (int c = from_col; c <= to_col; ++c) g[row] |= static_cast<uint8_t>(0x80 >> c);
}

Glyph box_glyph(const Arms& a) {
    Glyph g{};
    // Single lines: columns 3-4 and row 7; double lines: columns 2-3 and 5-6, rows 6 and 8.
    auto vertical = [&](uint8_t kind, int from, int to) {
        if (kind == 1) vline(g, 0x18, from, to);
        if (kind == 2) vline(g, 0x36, from, to);
    };
    auto horizontal = [&](uint8_t kind, int from, int to) {
        if (kind == 1) hline(g, 7, from, to);
        if (kind == 2) {
            hline(g, 6, from, to);
            hline(g, 8, from, to);
        }
    };
    // When arms cross, the vertical part reaches rows 6-8 and the horizontal part columns 2-6, so
    // single and double lines meet. Byte 197 ({1,1,1,1}) gives columns 3-4 on all 16 rows and row
    // 7 across all 8 columns.
    const bool any_h = a.left || a.right, any_v = a.up || a.down;
    vertical(a.up, 0, any_h ? 8 : 7);
    vertical(a.down, any_h ? 6 : 8, 15);
    horizontal(a.left, 0, any_v ? 6 : 3);
    horizontal(a.right, any_v ? 2 : 4, 7);
    return g;
}

// A 3 x 5 pattern (bit 14 the top-left pixel) shown doubled in the cell.
Glyph tiny_glyph(uint16_t pattern) {
    Glyph g{};
    // Each pattern column becomes two pixel columns from column 1 (0x60, 0x18, 0x06). Each pattern
    // row becomes two pixel rows, filling rows 3-12.
    for (int r = 0; r < 5; ++r) {
        uint8_t bits = 0;
        for (int c = 0; c < 3; ++c)
            if (pattern & (1u << (14 - (r * 3 + c))))
                bits |= static_cast<uint8_t>(0xC0 >> (1 + 2 * c));
        g[3 + 2 * r] = bits;
        g[4 + 2 * r] = bits;
    }
    return g;
}

// ASCII 32-126 (lower case shown as upper case).
constexpr uint16_t kTinyAscii[95] = {
    0x0000, 0x2482, 0x5A00, 0x5F7D, 0x3C9E, 0x52A5, 0x2AAB, 0x2400, 0x1491, 0x4494, 0x0AA8, 0x05D0,
    0x0014, 0x01C0, 0x0002, 0x12A4, 0x7B6F, 0x2C97, 0x73E7, 0x72CF, 0x5BC9, 0x79CF, 0x79EF, 0x7292,
    0x7BEF, 0x7BCF, 0x0410, 0x0414, 0x1511, 0x0E38, 0x4454, 0x72C2, 0x7B67, 0x2BED, 0x6BAE, 0x3923,
    0x6B6E, 0x79A7, 0x79A4, 0x396B, 0x5BED, 0x7497, 0x126A, 0x5BAD, 0x4927, 0x5FED, 0x6B6D, 0x2B6A,
    0x6BA4, 0x2B73, 0x6BAD, 0x388E, 0x7492, 0x5B6F, 0x5B6A, 0x5BFD, 0x5AAD, 0x5A92, 0x72A7, 0x3493,
    0x4889, 0x6496, 0x2A00, 0x0007, 0x4400, 0x2BED, 0x6BAE, 0x3923, 0x6B6E, 0x79A7, 0x79A4, 0x396B,
    0x5BED, 0x7497, 0x126A, 0x5BAD, 0x4927, 0x5FED, 0x6B6D, 0x2B6A, 0x6BA4, 0x2B73, 0x6BAD, 0x388E,
    0x7492, 0x5B6F, 0x5B6A, 0x5BFD, 0x5AAD, 0x5A92, 0x72A7, 0x3513, 0x2492, 0x6456, 0x0780,
};
// Arrows and the placeholder bar, which the screens use as markers.
struct TinyExtra {
    int byte;
    uint16_t pattern;
};
constexpr TinyExtra kTinyExtra[] = {
    {16, 0x4DF4}, {17, 0x17D9}, {22, 0x01F8}, {24, 0x2E92}, {25, 0x24BA},
    {26, 0x23CA}, {27, 0x29E2}, {30, 0x05F8}, {31, 0x0FD0},
};

// What a byte shows when no font is there: boxes and blocks drawn, ASCII and the markers
// from the tiny patterns, anything else an outlined box so that it is not mistaken for a blank.
Glyph fallback_glyph(int b) {
    Glyph g{};
    // The order matters: blocks and shades are checked before the box range, and ASCII before the
    // marker list.
    if (drawn_block(b, g)) return g;
    if (b >= 179 && b <= 218) return box_glyph(kBoxArms[b - 179]);
    if (b >= 32 && b <= 126) return tiny_glyph(kTinyAscii[b - 32]);
    for (const TinyExtra& e : kTinyExtra)
        if (e.byte == b) return tiny_glyph(e.pattern);
    // Bytes 0 and 255 stay blank. Every other byte gets an outline: sides at columns 1 and 6
    // (0x42), with top and bottom at rows 3 and 12 (0x7E).
    if (b == 0 || b == 255) return g;
    g = filled_rows(3, 12, 0x42);
    g[3] = g[12] = 0x7E;
    return g;
}

bool glyph_from_font(const PsfFont& f, char32_t c, Glyph& g) {
    // Only fonts of 8 x 16 with one byte per row can be copied row for row, and `g` is written
    // only on success.
    if (f.width != kGlyphWidth || f.height != kGlyphHeight || f.row_bytes != 1) return false;
    const auto it = f.unicode.find(c);
    // The index is checked against the bitmaps actually held, so a table entry cannot read past
    // them.
    if (it == f.unicode.end() || it->second >= f.glyph_count()) return false;
    std::memcpy(g.data(), f.bitmaps.data() + static_cast<size_t>(it->second) * kGlyphHeight,
                kGlyphHeight);
    return true;
}

// Other characters that show a byte when a font lacks its own (the triangles of 16 and 17
// are often filed under the pointers' neighbours).
char32_t alternative(int b) {
    if (b == 16) return 0x25B6;
    if (b == 17) return 0x25C0;
    // 0 means no alternative, and build_glyphs skips a zero character.
    return 0;
}

}  // namespace

bool parse_psf(std::string_view data, PsfFont& out) {
    PsfFont f;
    bool ok = false;
    // The first two bytes identify version 1, a little-endian word at offset 0 version 2. Parsing
    // into a local keeps `out` unchanged on failure.
    if (data.size() >= 4 && static_cast<uint8_t>(data[0]) == 0x36 &&
        static_cast<uint8_t>(data[1]) == 0x04)
        ok = parse_psf1(data, f);
    else if (data.size() >= 32 && le32(data, 0) == 0x864AB572u) ok = parse_psf2(data, f);
    if (ok) out = std::move(f);
    return ok;
}

bool read_psf(const std::string& path, PsfFont& out) {
    const std::string data = read_gzip_file(path);
    // An unreadable, oversized or empty file fails before parsing.
    return !data.empty() && parse_psf(data, out);
}

GlyphSet build_glyphs(const std::vector<PsfFont>& fonts) {
    GlyphSet set;
    if (fonts.empty()) {
        // With no fonts, even byte 0 goes through fallback_glyph, which leaves it blank.
        for (int b = 0; b < 256; ++b) set.glyphs[b] = fallback_glyph(b);
        return set;
    }
    // Byte 0 is skipped, so its zero-initialised glyph stays blank.
    for (int b = 1; b < 256; ++b) {
        Glyph& g = set.glyphs[b];
        const char32_t wanted[2] = {cp437_unicode(static_cast<unsigned char>(b)), alternative(b)};
        bool found = false;
        // The code-page character is tried in every font before the alternative, so any font's own
        // glyph beats another font's alternative.
        for (char32_t c : wanted) {
            for (const PsfFont& f : fonts) {
                if (c && glyph_from_font(f, c, g)) {
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
        if (found) {
            // Counts bytes 1-255 taken from a font file; drawn and fallback glyphs are not
            // counted.
            ++set.from_fonts;
        } else if (!drawn_block(b, g)) {
            g = fallback_glyph(b);
        }
    }
    return set;
}

std::vector<std::string> console_font_files(const std::string& folder) {
    std::vector<std::string> files;
    // At most one file per name, in preference order, with .psf.gz taken over .psf. The error_code
    // keeps a failing check from throwing.
    for (const char* name : {"FullGreek-VGA16", "Uni2-VGA16"}) {
        for (const char* ext : {".psf.gz", ".psf"}) {
            std::error_code ec;
            const std::filesystem::path p =
                std::filesystem::path(folder) / (std::string(name) + ext);
            if (std::filesystem::is_regular_file(p, ec)) {
                files.push_back(p.string());
                break;
            }
        }
    }
    return files;
}

GlyphSet load_glyphs(const std::string& folder) {
    std::vector<PsfFont> fonts;
    for (const std::string& path :
         console_font_files(folder.empty() ? "/usr/share/consolefonts" : folder)) {
        PsfFont f;
        if (read_psf(path, f)) fonts.push_back(std::move(f));
    }
    return build_glyphs(fonts);
}

const GlyphSet& console_glyphs() {
    // A function-local static is initialised once, on the first call, even when threads race to
    // make it.
    static const GlyphSet glyphs = load_glyphs();
    return glyphs;
}

}  // namespace con
