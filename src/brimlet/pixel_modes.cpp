// The display modes that draw on the 800 x 600 surface in a TrueType face, and the switches
// between the text screen and the modes' screens.
#include "brimlet/pixel_modes.h"

#include <string>
#include <vector>

#include "brimlet/forty_char_list.h"
#include "brimlet/key_reader.h"
#include "brimlet/large_characters.h"
#include "brimlet/pixel_handles.h"
#include "brimlet/pixel_screens.h"
#include "brimlet/state.h"
#include "common/screen_text.h"
#include "console/pixels.h"
#include "console/runtime.h"
#include "console/screen.h"

namespace brimlet {

namespace {

// The style words of the list modes' face; the large-character face is loaded with no style words.
constexpr char kListStyle[] = "monospace,bold";

// The folder that PoleFaceFile puts in front of the face file's name.
std::string system_root() { return con::environ_string("SYSTEMROOT"); }

// The mode's screen colours: text in BarColors 1-3, the screen in 4-6.
void set_bar_colours() {
    const std::array<int, 7>& c = state().BarColors;
    // color_set takes the text colour first, then the screen colour.
    con::color_set(con::rgb_colour(c[1], c[2], c[3]), con::rgb_colour(c[4], c[5], c[6]));
}

// The mode's face on entry; when none loads, the message on the text screen and a key.
bool load_mode_face(const FaceRequest& request) {
    if (LoadModeFace(request)) return true;
    // The message needs the text screen, and switching to it also releases any surface and face
    // already held.
    ShowTextScreen();
    con::color_set(15, 1);
    con::cls_screen();
    common::PutText(11, 3, MissingFaceLine(state().FontFlag));
    common::PutText(12, 3, MissingFacePackagesLine());
    common::PutText(14, 3, "Press any key to go back to the menu.");
    // The key only makes the user wait; its code is not looked at.
    GetKey();
    return false;
}

}  // namespace

void LargeCharacterSurface::redraw(const std::vector<std::string>& rows) {
    // On every redraw the surface is shown (made on the first call), the colours are set and the
    // screen is cleared before the face is set and the rows are printed.
    ShowHeldSurface();
    set_bar_colours();
    con::cls_screen();
    con::set_font(ModeFace());
    for (const std::string& row : rows) con::print_raw(row, true);
}

void FortyCharSurface::reset(int rows) {
    ShowHeldSurface();
    set_bar_colours();
    con::cls_screen();
    con::set_font(ModeFace());
    con::cls_screen();
    // Rows count from 1: the rule goes on the second-to-last row and the labels on the last row,
    // matching the layout of ScreenRows.
    write_row(rows - 1, std::string(40, static_cast<char>(205)));
    write_row(rows, kFortyBlankLabels);
}

void FortyCharSurface::write_row(int row, const std::string& text) {
    con::locate_cursor(row, 1);
    con::print_raw(text);
}

void LargeCharacterMode() {
    // When no face loads, the message has already been shown and a key taken, so the mode just
    // returns.
    if (!load_mode_face({PoleFaceFile(system_root(), state().FontFlag), kLargeFacePixels, ""}))
        return;
    LargeCharacterSurface screen;
    // PrepareDisplayMode is the set-up screen that FollowLargeCharacters draws again after a data
    // folder entry.
    FollowLargeCharacters(screen, PrepareDisplayMode);
}

void FortyCharListMode() {
    const State& st = state();
    // The row count comes from FontFlag and the mode and is worked out before the face loads.
    const int rows = ScreenRows(st.FontFlag, st.DisplayMode);
    if (!load_mode_face(
            {PoleFaceFile(system_root(), st.FontFlag), ListFacePixels(st.FontFlag), kListStyle}))
        return;
    FortyCharSurface screen;
    FollowFortyCharList(screen, rows);
    // When the mode ends on the surface the builtin font is set back; when it ends on the text
    // screen the font is left as it is.
    if (con::current_screen() != con::kTextScreen) con::set_font(con::kBuiltinFont);
}

void PrepareDisplayMode() {
    const int mode = state().DisplayMode;
    if (mode == 1 || mode == 2) {
        // Modes 1 and 2 use the 16-colour screen with palette entry 0 set to red 0, green 0, blue
        // 40.
        con::screen_mode(con::kColour16Screen);
        con::palette_rgb6(0, 0, 0, 40);
    } else if (mode < 1 || mode > 5) {
        con::screen().width_set(40, 25);
    }
}

void ShowTextScreen() {
    // The text screen is shown before the release because a surface that is still shown cannot be
    // freed.
    con::screen_mode(con::kTextScreen);
    ReleasePixelHandles();
    con::Screen& screen = con::screen();
    screen.width_set(80, 25);
    screen.view_print();
    // Palette entry 0 goes back to 0, undoing the entry set for modes 1 and 2.
    screen.palette_set(0, 0);
}

}  // namespace brimlet
