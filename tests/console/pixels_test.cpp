// The pixel screens: surfaces and the 16-colour screen, text on them in the built-in font
// and in a registered face, the errors of their calls, and the reset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/harness.h"

namespace {

using con::Rgb;
using con::RgbImage;
using testing_support::Harness;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kNavy{0, 0, 150};

// Pixels of `image` in the rectangle that are not `colour`.
int pixels_not(const RgbImage& image, Rgb colour, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
    // A negative width or height means the whole image from the origin.
    if (w < 0) w = image.width;
    if (h < 0) h = image.height;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += !(image.at(x, y) == colour);
    return n;
}

// An 800 x 600 surface shown, every raised error recorded.
class PixelScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Each raised error code is appended, so a test can check both which errors came and how
        // many.
        con::arm_handler([this](int code) { errors.push_back(code); });
        // new_image gives 0 on failure, as the error cases below show, so a real surface number is
        // at least 2 here.
        surface = con::new_image(800, 600);
        ASSERT_GE(surface, 2);
        ASSERT_TRUE(con::screen_mode(surface));
    }
    // Red glyphs on navy cells over a black surface.
    void red_on_navy() {
        // The clear uses a black background, so cells never printed stay black and any stray pixel
        // shows up in pixels_not.
        con::color_set(kWhite, kBlack);
        con::cls_screen();
        con::color_set(kRed, kNavy);
    }

    // The harness gives access to the image, single pixels and the clock. Its destruction releases
    // surfaces and faces and shows the text screen again, as the reset test checks.
    Harness h;
    std::vector<int> errors;
    int surface = 0;
};

TEST_F(PixelScreens, ANewSurfaceIsBlackAndClsFillsItWithTheBackground) {
    RgbImage image = h.image();
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    EXPECT_EQ(pixels_not(image, kBlack), 0);
    con::color_set(kWhite, kNavy);
    con::locate_cursor(5, 5);
    // The cursor at 5,5 is moved by cls: the block printed next lands at pixel 0,0.
    con::cls_screen(2);
    EXPECT_EQ(pixels_not(h.image(), kNavy), 0);
    con::print_raw("\xDB");
    EXPECT_EQ(h.pixel(0, 0), kWhite) << "cls puts the cursor at row 1, column 1";
    EXPECT_TRUE(errors.empty());
}

// Which pixels (x, y) of its 8 x 16 cell a glyph lights.
struct GlyphCase {
    uint8_t byte;
    const char* name;
    std::function<bool(int x, int y)> lit;
};

TEST_F(PixelScreens, BuiltInGlyphsLightTheirPixelsOfTheirCell) {
    const std::vector<GlyphCase> cases = {
        {219, "full block", [](int, int) { return true; }},
        {220, "lower half", [](int, int y) { return y >= 8; }},
        {221, "left half", [](int x, int) { return x < 4; }},
        {222, "right half", [](int x, int) { return x >= 4; }},
        {32, "blank", [](int, int) { return false; }},
    };
    for (const GlyphCase& c : cases) {
        red_on_navy();
        // Cells are 8 x 16 and counted from 1: column 5 starts at x (5-1)*8 = 32, and row 3 at y
        // (3-1)*16 = 32.
        con::locate_cursor(3, 5);  // the cell at x 32-39, y 32-47
        con::print_raw(std::string(1, static_cast<char>(c.byte)));
        const RgbImage image = h.image();
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                wrong += !(image.at(32 + x, 32 + y) == (c.lit(x, y) ? kRed : kNavy));
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_EQ(pixels_not(image, kBlack), pixels_not(image, kBlack, 32, 32, 8, 16))
            << c.name << ": nothing outside the cell";
    }
}

// 800 / 8 gives 100 columns and 600 / 16 gives 37 full rows; the last 8 pixel rows hold no text
// row.
TEST_F(PixelScreens, TextStopsAtColumn100AndRow37WithoutWrapOrScroll) {
    red_on_navy();
    con::locate_cursor(1, 99);
    // Only columns 99 and 100 (x 784-799) can take these four blocks; the other two are dropped.
    con::print_raw("\xDB\xDB\xDB\xDB");
    con::print_raw("\xDB");  // the cursor is past the last column: not drawn either
    RgbImage image = h.image();
    EXPECT_EQ(pixels_not(image, kRed, 784, 0, 16, 16), 0) << "columns 99 and 100";
    EXPECT_EQ(pixels_not(image, kBlack), 2 * 8 * 16) << "nothing wrapped to row 2";

    red_on_navy();
    con::locate_cursor(37, 1);
    con::print_text("\xDB", true);
    con::print_text("\xDB\n\xDB");  // rows 38 and 39: past the last row
    image = h.image();
    EXPECT_EQ(pixels_not(image, kRed, 0, 576, 8, 16), 0) << "row 37 covers y 576-591";
    EXPECT_EQ(pixels_not(image, kBlack), 8 * 16) << "nothing below row 37, nothing scrolled";

    EXPECT_TRUE(con::locate_cursor(37, 100));
    EXPECT_TRUE(errors.empty());
    // An out-of-range position returns false and raises error 5 for each call, so the two calls
    // here give {5, 5}.
    EXPECT_FALSE(con::locate_cursor(38, 1));
    EXPECT_FALSE(con::locate_cursor(1, 101));
    EXPECT_EQ(errors, (std::vector<int>{5, 5}));
}

TEST_F(PixelScreens, PrintTextInterpretsOnlyLineEndsAndByteZeroIsABlankCell) {
    red_on_navy();
    const double before = h.clock().absolute_seconds();
    // Bell and tab are drawn as glyphs in columns 1 and 2. Byte 0 fills column 3 (x 16-23) with
    // background only, and 0x0C takes column 4.
    con::print_text(std::string("\x07\x09\x00\x0C", 4));
    // The carriage return starts row 2, so the block lands at x 0, y 16.
    con::print_text("\r\xDB");
    con::print_raw("\n");
    const RgbImage image = h.image();
    EXPECT_EQ(h.clock().absolute_seconds(), before) << "no bell pause";
    EXPECT_EQ(pixels_not(image, kNavy, 16, 0, 8, 16), 0) << "byte 0 paints its cell's background";
    EXPECT_GT(pixels_not(image, kNavy, 0, 0, 8, 16), 0) << "byte 7 is a glyph";
    EXPECT_EQ(pixels_not(image, kRed, 0, 16, 8, 16), 0) << "13 ended the line";
    EXPECT_GT(pixels_not(image, kNavy, 8, 16, 8, 16), 0) << "print_raw draws byte 10";
    // Below row 2 (y 32 on) nothing is touched, so no byte here scrolled or moved on a row.
    EXPECT_EQ(pixels_not(image, kBlack, 0, 32, 800, 568), 0);
}

TEST_F(PixelScreens, TheSixteenColourScreenShowsItsPaletteAtOnce) {
    ASSERT_TRUE(con::screen_mode(con::kColour16Screen));
    RgbImage image = h.image();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(pixels_not(image, kBlack), 0) << "filled with colour 0";
    struct Level {
        int six, eight;
    };
    // The six-bit levels scale to eight bits by 255/63 and round: 40 gives 161.9, so 162, and 21
    // gives exactly 85. The second channel 63 - six maps to 255 - eight: 23 gives 93 = 255 - 162.
    for (const Level l : {Level{0, 0}, Level{40, 162}, Level{63, 255}, Level{21, 85}}) {
        ASSERT_TRUE(con::palette_rgb6(0, l.six, 63 - l.six, l.six));
        const auto e = static_cast<uint8_t>(l.eight), inverse = static_cast<uint8_t>(255 - l.eight);
        // The bottom-right pixel was never drawn. It follows palette entry 0 at once, because the
        // screen holds colour numbers rather than RGB.
        EXPECT_EQ(h.pixel(639, 479), (Rgb{e, inverse, e})) << l.six;
    }
    con::color_set(14, 1);
    con::print_raw("\xDB ");
    EXPECT_EQ(h.pixel(0, 0), (Rgb{255, 255, 85})) << "standard yellow";
    EXPECT_EQ(h.pixel(8, 0), (Rgb{0, 0, 170})) << "standard blue";
    // The last loop pass left entry 0 at six-bit 21, 42, 21, that is 85, 170, 85.
    EXPECT_EQ(h.pixel(639, 479), (Rgb{85, 170, 85})) << "untouched pixels follow entry 0";
    // Choosing the 16-colour screen again makes it anew: standard palette, colour 0 everywhere,
    // and colours 15 on 0.
    ASSERT_TRUE(con::screen_mode(con::kColour16Screen));
    EXPECT_EQ(pixels_not(h.image(), kBlack), 0) << "made anew: standard palette, colour 0";
    con::print_raw("\xDB");
    EXPECT_EQ(h.pixel(0, 0), kWhite) << "colours 15 on 0 again";
    EXPECT_TRUE(errors.empty());
}

TEST_F(PixelScreens, CallsThatDoNotFitTheScreenRaiseError5) {
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"surface of width 0", [] { return con::new_image(0, 10) == 0; }},
        {"surface of 4097 rows", [] { return con::new_image(10, 4097) == 0; }},
        {"free the shown surface", [&] { return !con::free_image(surface); }},
        {"free the text screen", [] { return !con::free_image(con::kTextScreen); }},
        {"free the 16-colour screen", [] { return !con::free_image(con::kColour16Screen); }},
        {"free an unknown number", [] { return !con::free_image(99); }},
        {"show an unknown screen", [] { return !con::screen_mode(99); }},
        {"channel 256", [] { return con::rgb_colour(256, 1, 1) == kBlack; }},
        {"colour numbers on a surface",
         [] {
             con::color_set(7, 0);
             return true;
         }},
        {"palette entry 16", [] { return !con::palette_rgb6(16, 0, 0, 0); }},
        {"6-bit channel 64", [] { return !con::palette_rgb6(0, 64, 0, 0); }},
        {"cls mode 3",
         [] {
             con::cls_screen(3);
             return true;
         }},
        {"an unknown font", [] { return !con::set_font(7); }},
    };
    // Each failing call must return its failure value, raise error 5 exactly once and leave the
    // shown screen as it was.
    for (const auto& [name, call] : calls) {
        errors.clear();
        EXPECT_TRUE(call()) << name;
        EXPECT_EQ(errors, std::vector<int>{5}) << name;
        EXPECT_EQ(con::current_screen(), surface) << name;
    }
    ASSERT_TRUE(con::screen_mode(con::kColour16Screen));
    errors.clear();
    // RGB colours raise 5 on the 16-colour screen, as does colour 16. On the text screen an RGB
    // colour and set_font raise 5 as well, which gives four errors in all.
    con::color_set(kRed);
    con::color_set(16, 0);
    ASSERT_TRUE(con::screen_mode(con::kTextScreen));
    con::color_set(kRed);
    EXPECT_FALSE(con::set_font(con::kBuiltinFont));
    EXPECT_EQ(errors, (std::vector<int>{5, 5, 5, 5}));
    // Freeing was refused above only because the surface was shown; once the text screen is up it
    // succeeds.
    EXPECT_TRUE(con::free_image(surface)) << "no longer shown";
}

TEST_F(PixelScreens, TheTextScreenKeepsItsModelWhileASurfaceIsShown) {
    ASSERT_TRUE(con::screen_mode(con::kTextScreen));
    con::print_text("Before");
    ASSERT_TRUE(con::screen_mode(surface));
    // The screen model's change count also rises for text drawn on a surface.
    const uint64_t change = con::screen().change_count();
    con::print_text("On the surface");
    EXPECT_GT(con::screen().change_count(), change);
    // Palette, width and view changes made while a surface is shown go to the text screen's model.
    // They show up once it is back: view_top 2 and entry 1 set to 4.
    con::screen().palette_set(1, 4);
    EXPECT_TRUE(con::width_set(80));
    EXPECT_TRUE(con::view_print(2, 10));
    EXPECT_EQ(h.row(1).substr(0, 6), "Before");
    EXPECT_EQ(h.screen(), "(pixel screen 800 x 600)");
    ASSERT_TRUE(con::screen_mode(con::kTextScreen));
    con::print_text(" after");
    EXPECT_EQ(h.row(1).substr(0, 12), "Before after");
    EXPECT_EQ(con::screen().view_top(), 2);
    EXPECT_EQ(con::screen().palette_value(1), 4);
    ASSERT_TRUE(con::screen_mode(surface));
    // "On the surface" is 14 characters, so all non-black pixels must lie in the first 14 cells of
    // row 1.
    EXPECT_EQ(pixels_not(h.image(), kBlack, 0, 0, 8 * 14, 16), pixels_not(h.image(), kBlack))
        << "the surface kept its text";
}

TEST_F(PixelScreens, PrintUsingFollowsTheCurrentScreen) {
    red_on_navy();
    // The 4-wide field cuts the five blocks to four, x 0-31.
    con::print_using_string("\\  \\", {"\xDB\xDB\xDB\xDB\xDB"});
    EXPECT_EQ(pixels_not(h.image(), kRed, 0, 0, 32, 16), 0);
    EXPECT_EQ(pixels_not(h.image(), kBlack), 4 * 8 * 16);
}

// A face of 20 x 30 cells whose glyph reaches past its cell on every side: full coverage in
// its middle rows, half coverage elsewhere; byte 0 has no glyph.
class WideFace final : public con::Face {
public:
    // The alive flag shows when the console destroys the face, since it owns it after add_face.
    explicit WideFace(bool* alive) : alive_(alive) {
        *alive_ = true;
        // The glyph starts 4 pixels left of and 10 above its cell's top-left and is 28 x 50. For a
        // cell at x 40-59 it covers x 36-63, spilling onto both neighbours.
        glyph_.left = -4, glyph_.top = -10, glyph_.width = 28, glyph_.height = 50;
        // 128 of 255 blends the foreground about half over the background: 200*128/255 rounds to
        // 100 and 100*127/255 to 50, so (200,100,0) over (0,0,100) gives (100,50,50).
        glyph_.coverage.assign(28 * 50, 128);
        for (int y = 20; y < 30; ++y)
            for (int x = 0; x < 28; ++x) glyph_.coverage[y * 28 + x] = 255;
    }
    ~WideFace() override { *alive_ = false; }
    int cell_width() const override { return 20; }
    int cell_height() const override { return 30; }
    int baseline() const override { return 24; }
    const Bitmap& glyph(uint8_t byte) override { return byte ? glyph_ : blank_; }

private:
    bool* alive_;
    Bitmap glyph_, blank_;
};

TEST_F(PixelScreens, AFaceGivesTheGridAndItsCoverageIsBlendedInsideTheRowBand) {
    bool alive = false;
    const con::Font font = con::add_face(std::make_unique<WideFace>(&alive));
    EXPECT_GT(font, con::kBuiltinFont);
    EXPECT_EQ(con::font_cell_width(font), 20);
    EXPECT_EQ(con::font_cell_height(font), 30);
    EXPECT_EQ(con::font_cell_width(con::kBuiltinFont), 8);
    EXPECT_EQ(con::font_cell_height(con::kBuiltinFont), 16);
    con::color_set(Rgb{200, 100, 0}, kBlack);
    con::cls_screen();
    con::locate_cursor(3, 3);
    ASSERT_TRUE(con::set_font(font));
    con::color_set(Rgb{200, 100, 0}, Rgb{0, 0, 100});
    // A 20 x 30 cell gives 800/20 = 40 columns and 600/30 = 20 rows.
    EXPECT_TRUE(con::locate_cursor(20, 40)) << "a grid of 40 x 20";
    EXPECT_FALSE(con::locate_cursor(21, 1));
    ASSERT_TRUE(con::locate_cursor(2, 1));
    // Row 2 spans y 30-59. The glyph would reach y 20-69 but is drawn only inside that band. At x
    // 0, y 30 the glyph row is 10, which has half coverage; at y 45 it is row 25, which is full.
    con::print_raw(std::string("A\0", 2));
    const RgbImage image = h.image();
    EXPECT_EQ(image.at(0, 30), (Rgb{100, 50, 50})) << "half coverage over the background";
    EXPECT_EQ(image.at(10, 45), (Rgb{200, 100, 0})) << "full coverage";
    EXPECT_EQ(image.at(22, 35), (Rgb{100, 50, 50})) << "the glyph reaches into the next cell";
    EXPECT_EQ(image.at(30, 40), (Rgb{0, 0, 100})) << "the blank cell of byte 0";
    EXPECT_EQ(pixels_not(image, kBlack, 0, 0, 800, 30), 0) << "nothing above the row band";
    EXPECT_EQ(pixels_not(image, kBlack, 0, 60, 800, 540), 0) << "nothing below it";

    // Freeing the shown font destroys the face and moves text back to the built-in 8 x 16 grid.
    con::free_font(font);
    EXPECT_FALSE(alive);
    EXPECT_EQ(con::font_cell_width(font), 0);
    EXPECT_TRUE(con::locate_cursor(37, 100)) << "back on the built-in font's grid";
    con::free_font(font);
    con::free_font(con::kBuiltinFont);
    // The single 5 came from locate_cursor(21, 1). Freeing the same font twice and freeing the
    // built-in font raise nothing.
    EXPECT_EQ(errors, std::vector<int>{5});
}

TEST_F(PixelScreens, ARedrawLeavesWhatAGlyphOverhangsAsOneDrawMadeIt) {
    bool alive = false;
    const con::Font font = con::add_face(std::make_unique<WideFace>(&alive));
    con::color_set(kWhite, kBlack);
    con::cls_screen();
    ASSERT_TRUE(con::set_font(font));
    con::color_set(Rgb{200, 100, 0}, Rgb{0, 0, 100});
    std::vector<RgbImage> draws;
    // Drawing the same glyph three times at one place must give identical images.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(con::locate_cursor(2, 3));  // the cell at x 40-59, the glyph 36-63
        con::print_raw("A");
        draws.push_back(h.image());
    }
    // Past the cell's right edge the half coverage gives (100,50,50), the blend over the navy cell
    // background, not over the black pixel underneath. That is why repeated draws do not pile up.
    EXPECT_EQ(draws[0].at(61, 35), (Rgb{100, 50, 50})) << "half coverage past the right side";
    EXPECT_EQ(draws[0].at(37, 35), (Rgb{100, 50, 50})) << "and past the left side";
    EXPECT_EQ(draws[0].at(64, 35), kBlack) << "nothing beyond the glyph";
    for (size_t i = 1; i < draws.size(); ++i) EXPECT_TRUE(draws[i].rgb == draws[0].rgb) << i;
    con::free_font(font);
}

TEST(PixelScreensReset, ReleasesSurfacesAndFacesAndShowsTheTextScreen) {
    bool alive = false;
    int surface = 0;
    con::Font font = 0;
    {
        Harness h;
        // This test makes its own harness and lets it go out of scope, to check what that release
        // undoes.
        surface = con::new_image(16, 16);
        font = con::add_face(std::make_unique<WideFace>(&alive));
        ASSERT_TRUE(con::screen_mode(surface));
        ASSERT_TRUE(con::set_font(font));
    }
    EXPECT_FALSE(alive);
    EXPECT_EQ(con::current_screen(), con::kTextScreen);
    EXPECT_EQ(con::font_cell_width(font), 0);
    int flag = 0;
    // With the silent mode armed, the failing screen_mode sets flag to 1.
    con::arm_silent(&flag);
    EXPECT_FALSE(con::screen_mode(surface));
    EXPECT_EQ(flag, 1);
    // No harness is alive now, so state is reset by hand for the tests that follow.
    con::reset_all_state();
}

}  // namespace
