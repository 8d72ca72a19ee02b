// The console's glyphs: all 256 code-page-437 bytes as 8 x 16 bitmaps, taken from the
// Linux console fonts (PSF, usually gzip-compressed) through their Unicode tables, with
// the block and shade glyphs drawn here when a font lacks them and a small built-in set
// when no font can be read at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace con {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

// One glyph: 16 rows, bit 7 of a row is the leftmost pixel.
using Glyph = std::array<uint8_t, kGlyphHeight>;

struct GlyphSet {
    std::array<Glyph, 256> glyphs{};
    int from_fonts = 0;  // how many bytes came from a font file
};

// A console font as read from a PSF file (version 1 or 2).
struct PsfFont {
    int width = 0, height = 0;
    int row_bytes = 0;
    std::vector<uint8_t> bitmaps;               // glyph_count * height * row_bytes
    std::unordered_map<char32_t, int> unicode;  // character -> glyph index
    int glyph_count() const {
        return height && row_bytes ? static_cast<int>(bitmaps.size()) / (height * row_bytes) : 0;
    }
};

// Parses a PSF font held in memory; false (and `out` unchanged) for anything malformed.
bool parse_psf(std::string_view data, PsfFont& out);
// Reads a PSF file, gzip-compressed or plain.
bool read_psf(const std::string& path, PsfFont& out);

// The 256 glyphs: for each byte its Unicode character (code page 437) is looked up in the
// fonts in turn (only 8 x 16 fonts are used); 16 and 17 also as U+25B6 / U+25C0; the blocks
// and shades 176-178 and 219-223 are drawn when no font has them; byte 0 is blank. With no
// font at all, boxes and blocks are drawn and the rest comes from a small built-in pattern.
GlyphSet build_glyphs(const std::vector<PsfFont>& fonts);

// The fonts this console uses, in order of preference, in `folder`.
std::vector<std::string> console_font_files(const std::string& folder);
// build_glyphs() of the console fonts found in `folder` (default: the system's console
// font folder).
GlyphSet load_glyphs(const std::string& folder = "");
// The glyphs of the system's console fonts, read once: what the window, the headless images
// and the built-in font of the pixel screens all draw with.
const GlyphSet& console_glyphs();

}  // namespace con
