// The pixel screens beside the text screen: the 640 x 480 16-colour screen and 32-bit
// surfaces made by new_image(). One screen is current: it is the one shown and the one that
// color_set, cls_screen, locate_cursor, print_text, print_raw and print_using_string write
// to (screen.h). The text screen's model (pages, width, scroll region, palette) stays as it
// is while a pixel screen is shown.
//
// Text on a pixel screen lies on the grid of the screen's font (fonts.h): the built-in 8 x 16
// font gives 100 x 37 cells on 800 x 600. One print item first paints the background of its
// cells, then draws its glyphs, clipped to its row band and to the screen; a line end goes
// to column 1 of the next row. Nothing wraps or scrolls: cells past the last column or row
// are not drawn, and the cursor still moves on by the item's length.
//
// Every change bumps the screen model's change count (Screen::change_count()); the backends
// copy a pixel screen under the model's lock (copy_pixel_screen()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace con {

// An opaque 8-bit colour of a 32-bit surface.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Channels 0-255; any other value raises error 5 and gives black.
Rgb rgb_colour(int r, int g, int b);

// Screens that screen_mode() can make current. Surfaces get 2, 3, ... from new_image().
inline constexpr int kTextScreen = 0;      // the text screen: 4 pages, 40/80 x 25
inline constexpr int kColour16Screen = 1;  // 640 x 480, colours 0-15 through its own palette

// A new black 32-bit surface, 1-4096 pixels each way; its number, or 0 after error 5.
// Its font is the built-in one, its colours white on black, its cursor at row 1, column 1.
int new_image(int width, int height);
// Releases a surface. The shown one, kTextScreen, kColour16Screen or an unknown number:
// error 5, returns false.
bool free_image(int image);
// Makes `screen` the shown and written screen; unknown number: error 5, nothing changes.
// kColour16Screen: on every call its palette becomes the 16 standard text colours and it
// is filled with colour 0, cursor (1, 1), built-in font, colours 15 on 0.
bool screen_mode(int screen);
int current_screen();
// Entry 0-15 of the 16-colour screen's palette, 6 bits a channel (0-63), shown at once
// (whether or not that screen is current; screen_mode(kColour16Screen) resets it).
// Shown as 8 bits (v << 2) | (v >> 4): (0, 0, 40) shows (0, 0, 162). Out of range: error 5.
bool palette_rgb6(int index, int r, int g, int b);

// The shown screen's size in pixels: 640 x 400 for the text screen (40 or 80 columns).
struct ScreenSize {
    int width = 0, height = 0;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};
ScreenSize shown_size();

// The shown screen as the window shows it: a surface at its size, the 16-colour screen at
// 640 x 480 through its palette, the text screen at 640 x 400 (no cursor, blinking cells in
// their visible phase). For tests and CONSOLE_IMAGES.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;    // 3 bytes a pixel, rows from the top
    Rgb at(int x, int y) const;  // 0-based; outside the image: black
};
RgbImage shown_image();
// For the window: the shown pixel screen, copied under the model's lock into `out`; false
// (and `out` untouched) while the text screen is shown.
bool copy_pixel_screen(RgbImage& out);
std::string ppm_bytes(const RgbImage& image);  // "P6\n<w> <h>\n255\n" + rgb

// While it lives the text screen is shown, for the console's own boxes (the Unhandled Error
// box, the end prompt); show_again() shows the pixel screen that was current, as it was.
class TextScreenShown {
public:
    TextScreenShown();
    void show_again();
    TextScreenShown(const TextScreenShown&) = delete;
    TextScreenShown& operator=(const TextScreenShown&) = delete;

private:
    int was_ = kTextScreen;
};

}  // namespace con
