// The pixel display modes and the colour setup as the window shows them: the row bands of
// the 65, 32 and 28-pixel faces, the 16-colour set-up screen, the colour bars, and what a
// missing font gives.
#include <optional>
#include <set>

#include "brimlet/brimlet_main.h"
#include "brimlet/pixel_modes.h"
#include "brimlet/state.h"
#include "brimlet_fixture.h"
#include "common/shared.h"
#include "console/pixels.h"
#include "console/truetype/truetype.h"

namespace brimlet_test {
namespace {

using testing_support::pole_lines;
using testing_support::pole_totals;

constexpr con::Rgb kText{255, 255, 0};
constexpr con::Rgb kScreen{0, 0, 150};
constexpr con::Rgb kWhite{255, 255, 255};
constexpr con::Rgb kBlack{0, 0, 0};

// Pixels of `colour` in the rectangle x0..x1, y0..y1 (end excluded).
int count(const con::RgbImage& im, con::Rgb colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < std::min(y1, im.height); ++y)
        for (int x = x0; x < std::min(x1, im.width); ++x) n += im.at(x, y) == colour ? 1 : 0;
    return n;
}
int band_count(const con::RgbImage& im, con::Rgb colour, int row, int height) {
    return count(im, colour, 0, (row - 1) * height, im.width, row * height);
}
// Row `row` of a grid of `height`-pixel rows holds nothing but `colour`.
bool band_only(const con::RgbImage& im, con::Rgb colour, int row, int height) {
    const int top = (row - 1) * height;
    const int bottom = std::min(row * height, im.height);
    return count(im, colour, 0, top, im.width, bottom) == im.width * (bottom - top);
}

class PixelModesTest : public BrimletTest {
protected:
    PixelModesTest() {
        common::shared().DataPath = "REG\\";
        brimlet::state().BarColors = {0,         kText.r,   kText.g,  kText.b,
                                      kScreen.r, kScreen.g, kScreen.b};
    }
    void ring(const std::string& line1, int counter,
              const std::optional<common::PoleTotals>& totals = std::nullopt) {
        testing_support::ring_pole_item(reg("POLE.DAT"), pole_lines(line1, "1 @ 12.59", counter),
                                        totals);
    }
    // The shown image before each key of `keys`, with the display mode `mode` run.
    std::vector<con::RgbImage> run_mode(int mode, const std::string& keys,
                                        const std::function<void(size_t)>& before = {}) {
        brimlet::state().DisplayMode = mode;
        std::vector<con::RgbImage> images;
        h().on_key([&](size_t i) {
            images.push_back(h().image());
            if (before) before(i);
        });
        EXPECT_EQ(run(keys,
                      [mode] {
                          if (mode == 4 || mode == 5) return brimlet::FortyCharListMode();
                          brimlet::PrepareDisplayMode();
                          brimlet::LargeCharacterMode();
                      }),
                  0);
        return images;
    }
    // The colour setup run with `keys`: the shown image before each key into `images`.
    void run_colour_setup(const std::string& keys, std::vector<con::RgbImage>& images) {
        h().on_key([&](size_t) { images.push_back(h().image()); });
        ASSERT_EQ(run(keys, [] { brimlet::SetColoursAndFont(); }), 0);
    }
    // The whole program; the screen text before each key.
    std::vector<std::string> run_program(const std::string& keys) {
        std::vector<std::string> screens;
        h().on_key([&](size_t) { screens.push_back(h().screen()); });
        EXPECT_EQ(run(keys, [] { brimlet::brimlet_main(); }), 0);
        return screens;
    }
};

struct LargeCase {
    int mode;
    std::set<int> with_totals;     // 65-pixel rows with text when the totals are shown
    std::set<int> without_totals;  // after a redraw without them
};

TEST_F(PixelModesTest, LargeCharactersLieInTheirRowBandsAndTheTotalsGoWithTheNextItem) {
    // Row 1 of mode 1 is empty; the rule row (3 or 4) is left out: its glyph is the face's.
    const LargeCase cases[] = {{1, {2, 3, 5, 6, 7}, {2, 3}}, {2, {1, 2, 4, 5, 6}, {1, 2}}};
    for (const LargeCase& c : cases) {
        restart();
        common::shared().DataPath = "REG\\";
        brimlet::state().BarColors = {0, 255, 255, 0, 0, 0, 150};
        ring("ITEM A", 1, pole_totals(1259, 123, 1382, '1'));
        const auto images = run_mode(c.mode, "{WAIT 0.1}x{WAIT 0.1}y{ESC}", [&](size_t i) {
            if (i == 1) ring("ITEM B", 2);
        });
        ASSERT_EQ(images.size(), 3u);
        for (const bool totals : {true, false}) {
            const con::RgbImage& image = images[totals ? 1 : 2];
            const std::set<int>& inked = totals ? c.with_totals : c.without_totals;
            const int rule_row = c.mode == 1 ? 4 : 3;
            ASSERT_EQ(image.width, 800) << c.mode;
            ASSERT_EQ(image.height, 600);
            for (int row = 1; row <= 10; ++row) {
                if (inked.count(row)) {
                    EXPECT_GT(band_count(image, kText, row, 65), 100) << c.mode << " row " << row;
                } else if (row != rule_row || !totals) {
                    EXPECT_TRUE(band_only(image, kScreen, row, 65)) << c.mode << " row " << row;
                }
            }
        }
        EXPECT_EQ(read_file(reg("POLE.DAT"))[74], ' ');
    }
}

TEST_F(PixelModesTest, ModesOneAndTwoShowTheDarkBlueSetUpUntilTheFirstItem) {
    for (int mode : {1, 2}) {
        restart();
        common::shared().DataPath = "REG\\";
        ring("NOT YET", 0);
        const auto images = run_mode(mode, "{WAIT 0.1}{ESC}");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].width, 640) << mode;
        EXPECT_EQ(images[0].height, 480);
        EXPECT_EQ(count(images[0], con::Rgb{0, 0, 162}, 0, 0, 640, 480), 640 * 480) << mode;
    }
}

struct ListCase {
    int font_flag, mode;
    int pixels, rows;  // the face's rows and how many a screen has
};

TEST_F(PixelModesTest, TheFortyCharacterListInTheRowsOfItsFace) {
    for (const ListCase& c : {ListCase{0, 4, 32, 14}, ListCase{1, 5, 28, 21}}) {
        restart();
        common::shared().DataPath = "REG\\";
        brimlet::state().BarColors = {0, 255, 255, 0, 0, 0, 150};
        brimlet::state().FontFlag = c.font_flag;
        ring("ITEM A", 1);
        const auto images = run_mode(c.mode, "{WAIT 0.1}{ESC}");
        ASSERT_EQ(images.size(), 1u);
        const con::RgbImage& im = images[0];
        const int n = c.rows - 2;
        for (int row = 1; row < n; ++row)
            EXPECT_TRUE(band_only(im, kScreen, row, c.pixels)) << c.mode << " row " << row;
        EXPECT_GT(band_count(im, kText, n, c.pixels), 100) << "the pair at row N";
        EXPECT_GT(band_count(im, kText, c.rows, c.pixels), 50) << "the blank labels";
        // The 40 characters fit across; nothing below the totals row.
        EXPECT_GT(count(im, kText, 400, (n - 1) * c.pixels, 800, n * c.pixels), 0);
        EXPECT_EQ(count(im, kText, 0, c.rows * c.pixels, 800, 600), 0);
        EXPECT_EQ(count(im, kScreen, 0, c.rows * c.pixels, 800, 600),
                  800 * (600 - c.rows * c.pixels));
    }
}

TEST_F(PixelModesTest, AModeWhoseFolderFailedDrawsInItsFaceAfterTheEntry) {
    // The data folder entry's text screen releases the face; the list still uses it.
    common::shared().DataPath = "NOWHERE\\";
    brimlet::state().FontFlag = 1;
    ring("ITEM A", 1);
    const auto images = run_mode(5, "{F11}REG{ENTER}{WAIT 0.1}{ESC}");
    const con::RgbImage& im = images.back();
    ASSERT_EQ(im.width, 800);
    EXPECT_GT(band_count(im, kText, 19, 28), 100);
    EXPECT_TRUE(band_only(im, kScreen, 18, 28));
}

// The cells of text row `row` of the 8 x 16 grid from column `from` on whose left half is
// `colour` in the middle row, counted until the first that is not (the bar end 222 is a
// right half).
int cells_of(const con::RgbImage& im, int row, int from, con::Rgb colour) {
    int n = 0;
    while (im.at((from + n - 1) * 8 + 1, (row - 1) * 16 + 8) == colour) ++n;
    return n;
}

TEST_F(PixelModesTest, TheColourSetupDrawsEachBarAtItsLength) {
    brimlet::state().BarColors = {0, 0, 1, 2, 7, 21, 254};
    const con::Rgb hues[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    std::vector<con::RgbImage> images;
    run_colour_setup("{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{RIGHT}{ESC}", images);
    ASSERT_EQ(images.size(), 7u);
    const int lengths[] = {0, 0, 1, 3, 8, 91};
    for (int bar = 1; bar <= 6; ++bar) {
        const int row = 2 * bar + 5;
        const con::Rgb hue = hues[(bar - 1) % 3];
        EXPECT_EQ(cells_of(images[0], row, 5, hue), lengths[bar - 1]) << "bar " << bar;
        const int y = (row - 1) * 16 + 8;
        EXPECT_EQ(images[0].at(3 * 8 + 1, y), hue) << "221 at column 4";
        EXPECT_EQ(images[0].at(95 * 8 + 6, y), hue) << "222 at column 96";
    }
    EXPECT_EQ(cells_of(images[6], 17, 5, hues[2]), 91) << "255 after Right";
    // The selection mark follows Down: "*" at column 2 of bar 1's row, then of bar 6's.
    EXPECT_GT(count(images[0], kWhite, 8, 96, 16, 112), 0);
    EXPECT_EQ(count(images[6], kWhite, 8, 96, 16, 112), 0);
    EXPECT_GT(count(images[6], kWhite, 8, 256, 16, 272), 0);
    EXPECT_EQ(read_file(work("PATH.DAT")).substr(61, 6), std::string("\0\1\2\7\x15\xff", 6));
}

TEST_F(PixelModesTest, TheSampleAndTheFaceNamesLieOnTheirFacesRows) {
    brimlet::state().BarColors = {0, 255, 255, 0, 0, 0, 150};
    std::vector<con::RgbImage> images;
    run_colour_setup("{TAB}{ESC}", images);
    ASSERT_EQ(images.size(), 2u);
    // The sample: row 6 of the 65-pixel grid, in the text colour on the screen colour.
    EXPECT_GT(count(images[0], kText, 0, 325, 800, 390), 100);
    EXPECT_EQ(count(images[0], kScreen, 0, 325, 20, 390), 20 * 65) << "its leading blanks";
    // The face names, each in its face: Lucida Console's row 17 of 28 pixels above
    // Courier's row 16 of 32; the mark in column 13 of the chosen one.
    int error = 0;
    const auto lucida = con::open_truetype_face(
        con::resolve_font("\\Fonts\\LUCON.TTF", "monospace,bold"), 28, "monospace,bold", error);
    const auto courier = con::open_truetype_face(
        con::resolve_font("\\Fonts\\cour.TTF", "monospace,bold"), 32, "monospace,bold", error);
    ASSERT_TRUE(lucida && courier) << "fonts-liberation or fonts-dejavu-core (scripts/setup)";
    const auto mark = [](const con::RgbImage& im, int cell, int top, int height) {
        return count(im, kWhite, 12 * cell, top, 13 * cell, top + height);
    };
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GT(count(images[i], kWhite, 0, 448, 800, 476), 50);
        EXPECT_GT(count(images[i], kWhite, 0, 480, 800, 512), 50);
        EXPECT_EQ(mark(images[i], lucida->cell_width(), 448, 28) > 0, i == 1) << i;
        EXPECT_EQ(mark(images[i], courier->cell_width(), 480, 32) > 0, i == 0) << i;
    }
}

TEST_F(PixelModesTest, TheColourSetupLooksAsItWasAfterTheFaceIsChosenTwice) {
    brimlet::state().BarColors = {0, 255, 255, 0, 0, 0, 150};
    std::vector<con::RgbImage> images;
    run_colour_setup("{TAB}{TAB}{TAB}{TAB}{ESC}", images);
    ASSERT_EQ(images.size(), 5u);
    EXPECT_TRUE(images[2].rgb == images[0].rgb) << "after [TAB] twice";
    EXPECT_TRUE(images[4].rgb == images[0].rgb) << "and twice more";
}

struct NoFontCase {
    std::string keys;  // from the banner to the key the message takes, then ESC
    int font_flag;
};

TEST_F(PixelModesTest, WithoutFontsAModeSaysSoOnceAndGoesBackToTheMenu) {
    const NoFontCase cases[] = {{"x{ENTER}1{ENTER}k{ESC}", 0},
                                {"x{ENTER}2{ENTER}k{ESC}", 1},
                                {"x{ENTER}5{ENTER}k{ESC}", 1},
                                {"{TAB}k{ESC}", 0}};  // quick start: mode 0
    for (const NoFontCase& c : cases) {
        restart();
        without_fonts();
        testing_support::write_path_dat(work("PATH.DAT"),
                                        testing_support::path_dat("REG\\", 0, {}, c.font_flag));
        ring("ITEM A", 1);
        const std::vector<std::string> screens = run_program(c.keys);
        ASSERT_GE(screens.size(), 2u) << c.keys;
        const std::string& message = screens[screens.size() - 2];  // before the "k"
        const std::string face = c.font_flag ? "Lucida Console" : "Courier";
        EXPECT_NE(message.find("The font " + face + " could not be loaded."), std::string::npos)
            << message;
        EXPECT_NE(message.find("fonts-liberation, fonts-go or fonts-dejavu-core"),
                  std::string::npos);
        EXPECT_EQ(message.find("(pixel screen"), std::string::npos);
        EXPECT_EQ(message.find('\n'), 80u) << "the 80 x 25 text screen";
        EXPECT_NE(screens.back().find("ENTER SCREEN MODE"), std::string::npos) << c.keys;
        for (const std::string& s : screens)
            EXPECT_EQ(s.find("Unhandled Error"), std::string::npos);
        EXPECT_TRUE(h().shows("Goodbye."));
    }
}

TEST_F(PixelModesTest, WithoutFontsTheColourSetupWritesOneLineAndGoesOn) {
    without_fonts();
    testing_support::write_path_dat(work("PATH.DAT"), testing_support::path_dat("REG\\"));
    std::vector<con::RgbImage> images;
    std::vector<std::string> screens;
    h().on_key([&](size_t) {
        images.push_back(h().image());
        screens.push_back(h().screen());
    });
    ASSERT_EQ(run("x{ENTER}6{ENTER}{LEFT}{ESC}{ESC}", [] { brimlet::brimlet_main(); }), 0);
    ASSERT_EQ(images.size(), 7u);
    // Before LEFT: the setup on its surface, the line on the 8 x 16 row 36, bars drawn.
    EXPECT_EQ(images[4].width, 800);
    EXPECT_GT(count(images[4], kWhite, 0, 560, 800, 576), 100);
    EXPECT_EQ(cells_of(images[4], 7, 5, con::Rgb{255, 0, 0}), 91);
    EXPECT_EQ(cells_of(images[5], 7, 5, con::Rgb{255, 0, 0}), 91) << "254 after LEFT";
    EXPECT_NE(screens[6].find("ENTER SCREEN MODE"), std::string::npos);
    EXPECT_EQ(static_cast<uint8_t>(read_file(work("PATH.DAT"))[61]), 254);
    for (const std::string& s : screens) EXPECT_EQ(s.find("Unhandled Error"), std::string::npos);
}

}  // namespace
}  // namespace brimlet_test
