// A face of the tests' own small font: cells, baseline, where each glyph's pixels land, the
// blanks, emboldening, and the errors of opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "support/fixtures.h"
#include "tiny_font.h"
#include "truetype_fixture.h"

namespace {

using testing_support::TempFolder;
using testing_support::write_file;
using truetype_test::open_face;

// At 20 pixels one pixel is 50 font units: cells of 12 x 20, baseline 16.
constexpr int kSize = 20;

// Each test gets a fresh folder with the standard tiny font written to `font` before it runs, and
// a test may overwrite that file. `folder` must stay declared above `font`, because the
// initializer of `font` reads it and members are built in declaration order.
class TinyFace : public ::testing::Test {
protected:
    void SetUp() override { write_file(font, tiny_font::standard()); }
    TempFolder folder;
    const std::string font = folder / "tiny.ttf";
};

// Adds up every coverage byte as a rough amount of ink; starting from 0L makes the sum a long. The
// bold test compares these sums.
long coverage_sum(const con::Face::Bitmap& b) {
    return std::accumulate(b.coverage.begin(), b.coverage.end(), 0L);
}

TEST_F(TinyFace, CellIsTheAdvanceBySizeWithTheBaselineByAscenderAndDescender) {
    auto face = open_face(font, kSize);
    ASSERT_TRUE(face);
    // 12 pixels at 50 units a pixel is the font's advance of 600 units.
    EXPECT_EQ(face->cell_width(), 12);
    EXPECT_EQ(face->cell_height(), 20);
    EXPECT_EQ(face->baseline(), 16);  // 20 x 800 / (800 + 200)
}

// Expected bitmap of one byte, in pixels from the cell's top-left corner. 'A' spans 100..500 x
// 0..700 units, so left = 100 / 50 = 2, width = 400 / 50 = 8, height = 700 / 50 = 14 and top =
// baseline 16 - 14 = 2.
struct Placement {
    unsigned char byte;
    int left, top, width, height;
};

// Full coverage exactly over each glyph's rectangle, cut to the row band.
TEST_F(TinyFace, GlyphsLieWhereTheirOutlinesAreCutToTheRowBand) {
    auto face = open_face(font, kSize);
    ASSERT_TRUE(face);
    for (const Placement& p : {Placement{'A', 2, 2, 8, 14},     // 100..500 x 0..700
                               Placement{219, 0, 0, 12, 20},    // the whole cell
                               Placement{'T', 2, 0, 8, 20}}) {  // -600..1400: cut to 0..20
        const con::Face::Bitmap& b = face->glyph(p.byte);
        SCOPED_TRACE(int(p.byte));
        EXPECT_EQ(b.left, p.left);
        EXPECT_EQ(b.top, p.top);
        EXPECT_EQ(b.width, p.width);
        EXPECT_EQ(b.height, p.height);
        // Coverage is one byte a pixel, row-major. The size is checked first so the all_of check
        // reads a bitmap of the expected shape.
        ASSERT_EQ(b.coverage.size(), size_t(p.width * p.height));
        EXPECT_TRUE(
            std::all_of(b.coverage.begin(), b.coverage.end(), [](uint8_t c) { return c == 255; }));
    }
}

// The glyph stands upright: the foot of the "L" on the baseline, its stem above.
TEST_F(TinyFace, RowsRunFromTheTop) {
    auto face = open_face(font, kSize);
    ASSERT_TRUE(face);
    const con::Face::Bitmap& b = face->glyph('L');
    ASSERT_EQ(b.left, 2);
    ASSERT_EQ(b.top, 2);
    ASSERT_EQ(b.width, 8);
    ASSERT_EQ(b.height, 14);
    // Draws row `y` as '#' for any nonzero coverage and '.' for none, indexing y * width + x.
    auto row = [&](int y) {
        std::string marks;
        for (int x = 0; x < b.width; ++x) marks += b.coverage[size_t(y * b.width + x)] ? '#' : '.';
        return marks;
    };
    // The stem (100..200 units) is 2 pixels wide. The foot (0..100 units high) fills only the last
    // two of the 14 rows, so rows that ran from the bottom would show the foot at row 0.
    EXPECT_EQ(row(0), "##......");
    EXPECT_EQ(row(11), "##......");
    EXPECT_EQ(row(12), "########");
    EXPECT_EQ(row(13), "########");
}

// A character the font lacks is a blank cell, never its .notdef box; byte 0 is blank too.
TEST_F(TinyFace, BlankCells) {
    auto face = open_face(font, kSize);
    ASSERT_TRUE(face);
    // 'B' is absent from the font and ' ' is present with no outline. 0, 1 and 255 have no
    // mapping. Every one of them must give a zero-width bitmap with no coverage.
    for (int byte : {int('B'), int(' '), 0, 1, 255}) {
        EXPECT_TRUE(face->glyph(uint8_t(byte)).coverage.empty()) << byte;
        EXPECT_EQ(face->glyph(uint8_t(byte)).width, 0) << byte;
    }
}

TEST_F(TinyFace, GlyphsComeFromTheBytesReadAtOpening) {
    auto face = open_face(font, kSize);
    ASSERT_TRUE(face);
    // Zeroing the file while keeping its size still leaves 'A' 8 pixels wide, so the face draws
    // from the bytes it read when it opened.
    write_file(font, std::string(tiny_font::standard().size(), '\0'));
    EXPECT_EQ(face->glyph('A').width, 8);
}

TEST_F(TinyFace, BoldEmboldensAFaceThatIsNotBoldAndKeepsTheAdvance) {
    auto plain = open_face(font, kSize), bold = open_face(font, kSize, "bold");
    ASSERT_TRUE(plain && bold);
    EXPECT_EQ(bold->cell_width(), plain->cell_width());
    EXPECT_GT(coverage_sum(bold->glyph('A')), coverage_sum(plain->glyph('A')));
    EXPECT_GT(bold->glyph('A').width, plain->glyph('A').width);
}

TEST_F(TinyFace, BoldLeavesABoldFileAsItIs) {
    // A one-glyph font whose header marks it bold. The mixed-case style then must leave its
    // coverage unchanged.
    write_file(font, tiny_font::build({{U'A', {{100, 0, 500, 700}}}}, /*bold=*/true));
    auto plain = open_face(font, kSize), bold = open_face(font, kSize, "Monospace,BOLD");
    ASSERT_TRUE(plain && bold);
    EXPECT_EQ(bold->glyph('A').coverage, plain->glyph('A').coverage);
}

TEST_F(TinyFace, SizesFromOneToTheMostKeepGlyphsInTheirBand) {
    // Even at size 1 and at the largest size, the cell height equals the size. 'T', which
    // overflows the band at both ends, is still cut inside it.
    for (int size : {1, 7, con::kMaxFontPixels}) {
        auto face = open_face(font, size, "bold");
        ASSERT_TRUE(face);
        EXPECT_EQ(face->cell_height(), size);
        const con::Face::Bitmap& b = face->glyph('T');
        EXPECT_GE(b.top, 0) << size;
        EXPECT_LE(b.top + b.height, size) << size;
    }
}

// One failing open. `bytes` is written to `file` only when non-empty, except "empty.ttf", which is
// written empty. `error` is the code the open must report.
struct OpenCase {
    const char* what;
    std::string file;  // below the folder; "" for no file at all
    std::string bytes;
    int size;
    const char* style;
    int error;
};

// Every file problem reports 53 and a bad size or style reports 5. The last case shows the size is
// checked before the file, since a missing file with size -1 still reports 5.
TEST(TrueTypeOpen, FailuresGiveNoFaceAndTheirError) {
    TempFolder folder;
    const std::string good = tiny_font::standard();
    const OpenCase cases[] = {
        {"no file named", "", "", 20, "", 53},
        {"a missing file", "missing.ttf", "", 20, "", 53},
        {"a folder", ".", "", 20, "", 53},
        {"an empty file", "empty.ttf", "", 20, "", 53},
        {"not a font", "junk.ttf", std::string(4000, 'x'), 20, "", 53},
        {"a cut font", "cut.ttf", good.substr(0, 120), 20, "", 53},
        {"size 0", "good.ttf", good, 0, "", 5},
        {"size 513", "good.ttf", good, 513, "", 5},
        {"an unknown style word", "good.ttf", good, 20, "monospace,italic", 5},
        {"a bad size before a missing file", "missing.ttf", "", -1, "", 5},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No file gives an empty path, and "." names the folder itself.
        const std::string path = c.file.empty() ? "" : folder / c.file;
        if (!c.bytes.empty() || c.file == "empty.ttf") write_file(path, c.bytes);
        int error = 0;
        EXPECT_FALSE(con::open_truetype_face(path, c.size, c.style, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
