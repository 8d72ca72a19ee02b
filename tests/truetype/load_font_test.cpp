// A face loaded by its Windows name and drawn on a surface; a face that is not found is an
// error the armed handler takes (the silent one sets its flag), and the text goes on in the built-in font.
#include <gtest/gtest.h>

#include "console/errors.h"
#include "console/fonts.h"
#include "console/pixels.h"
#include "console/screen.h"
#include "support/fixtures.h"
#include "support/harness.h"
#include "truetype_fixture.h"

namespace {

using testing_support::TempFolder;
using truetype_test::FontEnvironment;

const std::string kCourier = "C:\\WINDOWS\\Fonts\\cour.TTF";

// Pixels of row band [top, top + height) in the foreground colour `fg`.
int drawn_in(const con::RgbImage& image, int top, int height, con::Rgb fg) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.at(x, y) == fg;
    return n;
}

TEST(LoadFont, AStandInFaceDrawsOnASurfaceInItsOwnCells) {
    testing_support::Harness h;
    FontEnvironment env(std::nullopt, std::nullopt);
    const int surface = con::new_image(800, 600);
    ASSERT_TRUE(con::screen_mode(surface));
    const con::Font font = con::load_font(kCourier, 65);
    ASSERT_NE(font, con::kBuiltinFont);
    EXPECT_EQ(con::font_cell_height(font), 65);
    EXPECT_LE(20 * con::font_cell_width(font), 800);
    ASSERT_TRUE(con::set_font(font));
    const con::Rgb white = con::rgb_colour(255, 255, 255);
    con::color_set(white, con::rgb_colour(0, 0, 150));
    con::cls_screen();
    con::locate_cursor(2, 1);
    con::print_text("TOTAL", false);
    const con::RgbImage image = h.image();
    EXPECT_EQ(drawn_in(image, 0, 65, white), 0);     // row 1 stays background
    EXPECT_GT(drawn_in(image, 65, 65, white), 200);  // the letters in row 2
    EXPECT_EQ(drawn_in(image, 130, 470, white), 0);
    con::screen_mode(con::kTextScreen);
    con::free_font(font);
    con::free_image(surface);
}

TEST(LoadFont, AFaceNotFoundRaises53AndTheBuiltinFontStays) {
    testing_support::Harness h;
    TempFolder empty;
    FontEnvironment env(std::nullopt, empty.path());
    int flag = 0;
    con::arm_silent(&flag);
    EXPECT_EQ(con::load_font(kCourier, 65), con::kBuiltinFont);
    con::disarm_handler();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(con::last_error(), 53);
    flag = 0;
    con::arm_silent(&flag);
    EXPECT_EQ(con::load_font(kCourier, 65, "italic"), con::kBuiltinFont);
    con::disarm_handler();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(con::last_error(), 5);
}

}  // namespace
