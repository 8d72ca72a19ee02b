/*
 * Builds a TrueType file in memory from glyphs drawn as rectangles in font units, for the face
 * tests. build puts a fixed box at glyph 0, then appends each glyph's outline to glyf with its
 * offset in loca and its advance and left side bearing in hmtx. It then adds cmap, head, hhea and
 * maxp and hands them to sfnt, which writes the directory with checksums and aligned offsets.
 * standard is the fixed set of glyphs most tests open.
 */
#include "tiny_font.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace tiny_font {
namespace {

// Big-endian writers.
void u16(std::string& out, int v) {
    // Keeps the low 16 bits, so negative values go out in two's complement: -200 is written as FF
    // 38.
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}
// High half first, as the format is big-endian.
void u32(std::string& out, uint32_t v) {
    u16(out, int(v >> 16));
    u16(out, int(v & 0xFFFF));
}

// One simple glyph: a closed four-point contour per rectangle.
std::string glyph_data(const std::vector<Rect>& rects) {
    // No rectangles gives zero bytes, so the glyph's two loca offsets are equal and it has no
    // outline.
    if (rects.empty()) return "";
    Rect box = rects[0];
    for (const Rect& r : rects)
        box = {std::min(box.x_min, r.x_min), std::min(box.y_min, r.y_min),
               std::max(box.x_max, r.x_max), std::max(box.y_max, r.y_max)};
    std::string out;
    u16(out, int(rects.size()));
    for (int v : {box.x_min, box.y_min, box.x_max, box.y_max}) u16(out, v);
    // Rectangle i owns points 4i..4i+3, so its contour ends at 4i + 3; for 'L' that is 3 and 7.
    for (size_t i = 0; i < rects.size(); ++i) u16(out, int(4 * i + 3));
    u16(out, 0);                               // no instructions
    // Flag 0x01 alone marks a point on the curve with neither short-coordinate bit set, so every
    // delta below takes two bytes.
    out.append(4 * rects.size(), char(0x01));  // on-curve points, 2-byte deltas
    std::string xs, ys;
    int x = 0, y = 0;
    for (const Rect& r : rects) {
        const int px[] = {r.x_min, r.x_min, r.x_max, r.x_max};  // clockwise
        const int py[] = {r.y_min, r.y_max, r.y_max, r.y_min};
        for (int k = 0; k < 4; ++k) {
            // Coordinates are deltas from the previous point, carried across contours. For 'L',
            // the foot's first point (100,0) follows the stem's last point (200,0), giving
            // (-100,0).
            u16(xs, px[k] - x), u16(ys, py[k] - y);
            x = px[k], y = py[k];
        }
    }
    out += xs + ys;
    while (out.size() % 4) out += '\0';
    return out;
}

// A format-4 map, one segment a character.
std::string cmap(const std::vector<Glyph>& glyphs) {
    std::map<int, int> to_glyph;
    for (size_t i = 0; i < glyphs.size(); ++i) to_glyph[int(glyphs[i].ch)] = int(i + 1);
    to_glyph[0xFFFF] = 0;
    const int segments = int(to_glyph.size());
    std::string sub;
    // Length 16 + 8 x segments is the 14-byte header, the 2-byte pad after the end codes and four
    // arrays of 2 bytes a segment.
    u16(sub, 4), u16(sub, 16 + 8 * segments), u16(sub, 0), u16(sub, 2 * segments);
    u16(sub, 2), u16(sub, 0), u16(sub, 0);  // search hints, unused by readers
    for (const auto& [ch, g] : to_glyph) u16(sub, ch);
    u16(sub, 0);
    for (const auto& [ch, g] : to_glyph) u16(sub, ch);
    for (const auto& [ch, g] : to_glyph) u16(sub, ch == 0xFFFF ? 1 : (g - ch) & 0xFFFF);
    for (int i = 0; i < segments; ++i) u16(sub, 0);
    std::string out;
    // Version 0 with one subtable for platform 3, encoding 1. The subtable follows at offset 12,
    // just past the 4-byte header and the 8-byte record.
    u16(out, 0), u16(out, 1), u16(out, 3), u16(out, 1), u32(out, 12);
    return out + sub;
}

std::string head(bool bold) {
    std::string out;
    u32(out, 0x00010000), u32(out, 0x00010000), u32(out, 0), u32(out, 0x5F0F3CF5);
    u16(out, 3), u16(out, kUnitsPerEm);
    out.append(16, '\0');  // created, modified
    // A box of 0..kAdvance across and kDescender..kAscender up and down. The next field is 1 only
    // for a bold font, which the face test expects to stop emboldening.
    for (int v : {0, kDescender, kAdvance, kAscender}) u16(out, v);
    u16(out, bold ? 1 : 0), u16(out, 8), u16(out, 2), u16(out, 1), u16(out, 0);
    return out;
}

std::string hhea(int glyph_count) {
    std::string out;
    u32(out, 0x00010000), u16(out, kAscender), u16(out, kDescender), u16(out, 0);
    u16(out, kAdvance), u16(out, 0), u16(out, 0), u16(out, kAdvance);
    // The last field gives one horizontal metric for every glyph, matching the four bytes a glyph
    // build writes to hmtx.
    u16(out, 1), u16(out, 0), u16(out, 0);
    for (int i = 0; i < 5; ++i) u16(out, 0);  // reserved, metric data format
    u16(out, glyph_count);
    return out;
}

std::string maxp(int glyph_count, int points, int contours) {
    std::string out;
    // The point and contour counts are the largest of any one glyph, as build computes them.
    u32(out, 0x00010000), u16(out, glyph_count), u16(out, points), u16(out, contours);
    u16(out, 0), u16(out, 0), u16(out, 2);
    for (int i = 0; i < 8; ++i) u16(out, 0);
    return out;
}

uint32_t checksum(const std::string& table) {
    uint32_t sum = 0;
    // Sums the table as big-endian 32-bit words, zero-padding the last one, wrapping modulo 2^32.
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? uint8_t(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// The offset table and directory, then the tables (sorted by tag, 4-byte aligned).
std::string sfnt(const std::map<std::string, std::string>& tables) {
    std::string out;
    u32(out, 0x00010000), u16(out, int(tables.size())), u16(out, 0), u16(out, 0), u16(out, 0);
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    std::string body;
    for (const auto& [tag, data] : tables) {
        out += tag;
        u32(out, checksum(data)), u32(out, offset), u32(out, uint32_t(data.size()));
        body += data;
        while (body.size() % 4) body += '\0';
        offset = uint32_t(12 + 16 * tables.size() + body.size());
    }
    return out + body;
}

}  // namespace

std::string build(const std::vector<Glyph>& glyphs, bool bold) {
    // Glyph 0 is a box drawn from 50..550 x 0..700; the face tests expect a missing character to
    // come out blank rather than as this box.
    std::vector<std::vector<Rect>> shapes{{{50, 0, 550, 700}}};
    for (const Glyph& g : glyphs) shapes.push_back(g.rects);
    std::string glyf, loca, hmtx;
    int points = 0, contours = 0;
    for (const auto& rects : shapes) {
        u32(loca, uint32_t(glyf.size()));
        glyf += glyph_data(rects);
        // The left side bearing is the smallest x_min, or 0 for a glyph with no outline.
        int lsb = rects.empty() ? 0 : rects[0].x_min;
        for (const Rect& r : rects) lsb = std::min(lsb, r.x_min);
        u16(hmtx, kAdvance), u16(hmtx, lsb);
        points = std::max(points, int(4 * rects.size()));
        contours = std::max(contours, int(rects.size()));
    }
    // A last offset after the final glyph gives loca one entry more than there are glyphs, so the
    // last glyph's length is known.
    u32(loca, uint32_t(glyf.size()));
    const int count = int(shapes.size());
    return sfnt({{"cmap", cmap(glyphs)},
                 {"glyf", glyf},
                 {"head", head(bold)},
                 {"hhea", hhea(count)},
                 {"hmtx", hmtx},
                 {"loca", loca},
                 {"maxp", maxp(count, points, contours)},
                 // One harmless instruction: a font with a program of its own is hinted by
                 // it, and none of these glyphs has instructions, so they stay as drawn.
                 {"prep", std::string(1, '\0')}});
}

std::string standard() {
    // In order, 'A' becomes glyph 1, the full block 2, 'T' 3, 'L' 4 and the space 5. The space has
    // no outline.
    return build({{U'A', {{100, 0, 500, 700}}},
                  {U'\u2588', {{0, -200, 600, 800}}},
                  {U'T', {{100, -600, 500, 1400}}},
                  {U'L', {{100, 0, 200, 700}, {100, 0, 500, 100}}},
                  {U' ', {}}});
}

}  // namespace tiny_font
