// The faces that stand in for Courier and Lucida Console, at the sizes the pole display
// uses: 20 cells of 65 pixels, or 40 cells of 32 or 28 pixels "monospace,bold", across
// its 800 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "truetype_fixture.h"

namespace {

using truetype_test::open_face;
using truetype_test::system_font;

// Width in pixels of the display surface the cells must fit across.
constexpr int kSurfaceWidth = 800;

struct FaceCase {
    const char* file;        // below /usr/share/fonts
    const char* plain_file;  // the family's plain file (the same for a plain face)
    int size;
    const char* style;
    int cells;  // across the surface
};

// Five cases for each of the three families, fifteen in all. The plain file at 65 pixels gives 20
// cells. At 32 and 28 pixels, both the bold file and the plain file emboldened by the style give
// 40 cells.
std::vector<FaceCase> cases() {
    std::vector<FaceCase> all;
    const char* families[][2] = {{"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
                                 {"Go-Mono.ttf", "Go-Mono-Bold.ttf"},
                                 {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}};
    for (const auto& [plain, bold] : families) {
        all.push_back({plain, plain, 65, "", 20});
        for (int size : {32, 28}) {
            all.push_back({bold, plain, size, "monospace,bold", 40});
            all.push_back({plain, plain, size, "monospace,bold", 40});  // emboldened
        }
    }
    return all;
}

class StandInFace : public ::testing::TestWithParam<FaceCase> {
protected:
    // ASSERT in SetUp stops the test before the body when the font is missing or fails to open.
    void SetUp() override {
        path = system_font(GetParam().file);
        ASSERT_FALSE(path.empty()) << GetParam().file << " is not installed (scripts/setup)";
        face = open_face(path, GetParam().size, GetParam().style);
        ASSERT_TRUE(face);
    }
    std::string path;
    std::unique_ptr<con::Face> face;
};

TEST_P(StandInFace, ItsCellsFitTheSurfaceAndBoldKeepsTheAdvance) {
    EXPECT_EQ(face->cell_height(), GetParam().size);
    // For example, at 65 pixels the cell may be at most 800 / 20 = 40 pixels wide.
    EXPECT_LE(GetParam().cells * face->cell_width(), kSurfaceWidth) << face->cell_width();
    EXPECT_GT(face->baseline(), GetParam().size / 2);
    EXPECT_LT(face->baseline(), GetParam().size);
    auto plain = open_face(system_font(GetParam().plain_file), GetParam().size);
    ASSERT_TRUE(plain);
    // The plain file at the same size sets the advance, so both the bold file and the emboldened
    // plain face must match it.
    EXPECT_EQ(face->cell_width(), plain->cell_width());
}

TEST_P(StandInFace, EveryGlyphStaysInItsRowBand) {
    for (int byte = 0; byte < 256; ++byte) {
        const con::Face::Bitmap& b = face->glyph(uint8_t(byte));
        // Coverage is width x height bytes even for an empty glyph.
        ASSERT_EQ(b.coverage.size(), size_t(b.width) * size_t(b.height)) << byte;
        if (b.coverage.empty()) continue;
        EXPECT_GE(b.top, 0) << byte;
        EXPECT_LE(b.top + b.height, face->cell_height()) << byte;
    }
}

// Twenty horizontal lines (byte 196) side by side draw one pixel row over 90 % of their
// width: the line of a box joins across cells.
TEST_P(StandInFace, TwentyLineGlyphsJoinInOneRow) {
    const int width = 20 * face->cell_width();
    const con::Face::Bitmap& b = face->glyph(196);
    ASSERT_FALSE(b.coverage.empty());
    int best = 0;
    for (int y = 0; y < b.height; ++y) {
        std::vector<bool> drawn(size_t(width), false);
        for (int cell = 0; cell < 20; ++cell)
            for (int x = 0; x < b.width; ++x) {
                // Glyph column `x` of cell `cell` lands at the cell's start plus b.left plus x.
                // Pixels outside the 20-cell strip are dropped, and only coverage of 128 or more
                // counts as drawn.
                const int at = cell * face->cell_width() + b.left + x;
                if (at >= 0 && at < width && b.coverage[size_t(y * b.width + x)] >= 128)
                    drawn[size_t(at)] = true;
            }
        best = std::max(best, int(std::count(drawn.begin(), drawn.end(), true)));
    }
    // Integer form of best / width > 0.9. With cells 19 wide, width is 380 and best must exceed
    // 342.
    EXPECT_GT(best * 10, width * 9) << best << " of " << width;
}

TEST_P(StandInFace, ByteZeroAndTheBlankAreEmpty) {
    EXPECT_TRUE(face->glyph(0).coverage.empty());
    EXPECT_TRUE(face->glyph(' ').coverage.empty());
    EXPECT_FALSE(face->glyph('S').coverage.empty());
}

// Dashes become underscores because test names take only letters, digits and underscores. The case
// index is appended last. Go-Mono-Bold.ttf at 32 "monospace,bold" is case 6, named
// "Go_Mono_Bold_32_monospace_bold_6".
std::string case_name(const ::testing::TestParamInfo<FaceCase>& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.')) + "_" + std::to_string(info.param.size) +
           (info.param.style[0] ? "_monospace_bold" : "");
    std::replace(name.begin(), name.end(), '-', '_');
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Faces, StandInFace, ::testing::ValuesIn(cases()), case_name);

}  // namespace
