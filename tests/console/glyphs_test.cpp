// Code-page-437 glyphs from the console fonts, the glyphs drawn when a font lacks them, and
// the PSF reader's handling of malformed files.
#include "console/glyphs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/installed.h"

namespace {

using con::Glyph;
using con::GlyphSet;
using con::PsfFont;

const std::string kSystemFonts = "/usr/share/consolefonts";

int lit_pixels(const Glyph& g) {
    int n = 0;
    for (uint8_t row : g) n += __builtin_popcount(row);
    return n;
}

// A PSF2 font of 8 x 16 glyphs; glyph i is filled with the byte `fill[i]` and listed under
// the characters `chars[i]` (UTF-8).
std::string psf2(const std::vector<uint8_t>& fill, const std::vector<std::string>& chars) {
    std::string d;
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>(v >> (8 * i)));
    };
    le32(0x864AB572u), le32(0), le32(32), le32(1), le32(static_cast<uint32_t>(fill.size())),
        le32(16), le32(16), le32(8);
    for (uint8_t f : fill) d.append(16, static_cast<char>(f));
    for (const std::string& c : chars) d += c + "\xFF";
    return d;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("fonttest-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST(ConsoleGlyphs, TheTwoSystemFontsCoverEveryByte) {
    SKIP_UNLESS_INSTALLED(con::console_font_files(kSystemFonts).size() >= 2,
                          "console-setup-linux's fonts (package console-setup-linux)");
    const GlyphSet set = con::load_glyphs(kSystemFonts);
    EXPECT_EQ(set.from_fonts, 255) << "bytes 1-255 all come from a font";
    EXPECT_EQ(lit_pixels(set.glyphs[0]), 0) << "byte 0 is blank";
    EXPECT_EQ(lit_pixels(set.glyphs[32]), 0);
    for (int b = 1; b < 255; ++b) {
        if (b == 32) continue;
        EXPECT_GT(lit_pixels(set.glyphs[b]), 0) << "byte " << b;
    }
    // The triangles 16 and 17 point different ways; the full block is full.
    EXPECT_NE(set.glyphs[16], set.glyphs[17]);
    EXPECT_GT(lit_pixels(set.glyphs[16]), 10);
    EXPECT_EQ(lit_pixels(set.glyphs[219]), 128);
    // The single horizontal line runs through the whole cell, so boxes join up.
    bool full_row = false;
    for (uint8_t row : set.glyphs[196]) full_row |= row == 0xFF;
    EXPECT_TRUE(full_row);
}

TEST_F(TempDir, WithNoFontTheBoxesBlocksAndTextAreStillDrawn) {
    const GlyphSet set = con::load_glyphs(dir_.string());
    EXPECT_EQ(set.from_fonts, 0);
    EXPECT_EQ(lit_pixels(set.glyphs[0]), 0);
    EXPECT_EQ(lit_pixels(set.glyphs[' ']), 0);
    EXPECT_EQ(lit_pixels(set.glyphs[219]), 128);
    EXPECT_EQ(set.glyphs[196][7], 0xFF) << "single horizontal line across the cell";
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(set.glyphs[179][r], 0x18) << "single vertical, row " << r;
    EXPECT_EQ(set.glyphs[205][6], 0xFF);
    EXPECT_EQ(set.glyphs[205][8], 0xFF);
    // Letters and digits can be told apart.
    EXPECT_GT(lit_pixels(set.glyphs['A']), 0);
    EXPECT_NE(set.glyphs['A'], set.glyphs['B']);
    EXPECT_NE(set.glyphs['0'], set.glyphs['8']);
    EXPECT_EQ(set.glyphs['a'], set.glyphs['A']);
    for (int b = 1; b < 255; ++b) {
        if (b == 32) continue;
        EXPECT_GT(lit_pixels(set.glyphs[b]), 0) << "byte " << b;
    }
}

TEST_F(TempDir, BlocksAndShadesAreDrawnWhenTheFontLacksThem) {
    // A gzip-compressed font with only "A" (all rows 0x3C) and the full block as 0x01 rows.
    const std::string data = psf2({0x3C, 0x01}, {"A", "\xE2\x96\x88"});
    const std::string path = (dir_ / "FullGreek-VGA16.psf.gz").string();
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzwrite(out, data.data(), static_cast<unsigned>(data.size()));
    gzclose(out);

    const GlyphSet set = con::load_glyphs(dir_.string());
    EXPECT_EQ(set.from_fonts, 2);
    EXPECT_EQ(set.glyphs['A'][0], 0x3C);
    EXPECT_EQ(set.glyphs[219][5], 0x01) << "the font's own block wins";
    EXPECT_EQ(lit_pixels(set.glyphs[220]), 64) << "lower half block drawn";
    EXPECT_EQ(lit_pixels(set.glyphs[223]), 64) << "upper half block drawn";
    EXPECT_EQ(set.glyphs[221][0], 0xF0);
    EXPECT_EQ(set.glyphs[222][0], 0x0F);
    EXPECT_EQ(lit_pixels(set.glyphs[176]), 32) << "light shade, a quarter";
    EXPECT_EQ(lit_pixels(set.glyphs[177]), 64) << "medium shade, a half";
    EXPECT_EQ(lit_pixels(set.glyphs[178]), 96) << "dark shade, three quarters";
}

TEST(PsfReader, ReadsVersionOneWithItsUnicodeTable) {
    std::string d = {'\x36', '\x04', '\x02', '\x10'};  // 256 glyphs with a Unicode table
    for (int g = 0; g < 256; ++g) d.append(16, static_cast<char>(g));
    auto u16 = [&](uint16_t v) {
        d.push_back(static_cast<char>(v & 0xFF)), d.push_back(static_cast<char>(v >> 8));
    };
    u16(0x25B6), u16(0xFFFF);                                         // glyph 0: one character
    u16(0x0041), u16(0xFFFE), u16(0x0042), u16(0x0301), u16(0xFFFF);  // glyph 1: A, then a sequence
    for (int g = 2; g < 256; ++g) u16(0xFFFF);
    PsfFont f;
    ASSERT_TRUE(con::parse_psf(d, f));
    EXPECT_EQ(f.width, 8);
    EXPECT_EQ(f.height, 16);
    EXPECT_EQ(f.glyph_count(), 256);
    EXPECT_EQ(f.unicode.at(0x25B6), 0);
    EXPECT_EQ(f.unicode.at(0x41), 1);
    EXPECT_EQ(f.unicode.count(0x42), 0u) << "a character of a sequence is not the glyph's own";
}

TEST(PsfReader, MalformedFilesAreRefused) {
    PsfFont f;
    EXPECT_FALSE(con::parse_psf("", f));
    EXPECT_FALSE(con::parse_psf("not a font at all, just some text", f));
    const std::string good = psf2({0x3C}, {"A"});
    EXPECT_TRUE(con::parse_psf(good, f));
    EXPECT_FALSE(con::parse_psf(good.substr(0, 40), f)) << "bitmaps cut short";
    std::string v1 = {'\x36', '\x04', '\x00', '\x10'};
    v1.append(100, '\0');
    EXPECT_FALSE(con::parse_psf(v1, f)) << "version 1 cut short";
    std::string huge = good;
    huge[16] = '\xFF', huge[17] = '\xFF', huge[18] = '\xFF', huge[19] = '\x7F';
    EXPECT_FALSE(con::parse_psf(huge, f)) << "an absurd glyph count";
    // A broken UTF-8 table entry does not stop the reader.
    EXPECT_TRUE(con::parse_psf(psf2({0x3C}, {"\xE2\x96"}), f));
}

TEST(PsfReader, FontsOfAnotherSizeAreNotUsed) {
    // An 8 x 16 font wins over nothing; a font of another height is passed over.
    PsfFont tall;
    std::string d = {'\x36', '\x04', '\x02', '\x0E'};  // height 14
    d.append(256 * 14, '\x7E');
    for (int g = 0; g < 256; ++g)
        d += g == 'A' ? std::string("\x41\x00\xFF\xFF", 4) : std::string("\xFF\xFF");
    ASSERT_TRUE(con::parse_psf(d, tall));
    const GlyphSet set = con::build_glyphs({tall});
    EXPECT_EQ(set.from_fonts, 0);
    EXPECT_GT(lit_pixels(set.glyphs['A']), 0);
}

}  // namespace
