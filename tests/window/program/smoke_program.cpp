// A small program for the window's smoke test and idle measurement: it opens the console
// window, shows a title row, and writes each key it receives on a row of its own as its
// bytes ("0,59" for F1, "13" for Enter), row 3 from column 1, each further row three
// columns to the right (so that changes also come in the middle of a row). Esc ends it. When the window is closed its exit
// hook writes "closed" into the file named by WINDOW_SMOKE_EXIT_FILE. With the argument
// "hidden" the text cursor stays hidden, as on a menu screen. With "surface" it first shows
// an 800 x 600 surface (two blocks in kSurfaceInk on kSurfaceBack) until a key comes, then
// the text screen as above. With "field" each key is typed into a field on row 25 instead:
// its first byte drawn at the cursor, which moves on one column ("field hidden": with the
// cursor hidden).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/window/window.h"

namespace {

const con::KeyString kEsc = "\x1b";

std::string key_text(const con::KeyString& k) {
    if (con::is_ext_key(k)) return "0," + std::to_string(con::ext_code(k));
    return std::to_string(static_cast<unsigned char>(k[0]));
}

void show_surface_until_a_key() {
    const int surface = con::new_image(800, 600);
    con::screen_mode(surface);
    con::color_set(con::rgb_colour(0, 128, 255), con::rgb_colour(20, 30, 40));
    con::cls_screen();
    con::print_raw("\xDB\xDB");
    con::wait_key();
    con::screen_mode(con::kTextScreen);
    con::free_image(surface);
}

// Each key one cell of the field, from column 1 of row 25 to column 79, then again.
void type_into_field() {
    con::locate_cursor(25, 1);
    for (;;) {
        const con::KeyString k = con::wait_key();
        if (k == kEsc) return;
        if (con::screen().cursor_col() == 79) con::locate_cursor(25, 1);
        con::print_raw(k.substr(0, 1));
    }
}

void smoke_body() {
    con::on_program_exit([] {
        if (const char* path = std::getenv("WINDOW_SMOKE_EXIT_FILE")) {
            if (FILE* f = std::fopen(path, "w")) {
                std::fputs("closed\n", f);
                std::fclose(f);
            }
        }
    });
    con::color_set(7, 0);
    con::cls_screen();
    con::color_set(15, 1);
    con::locate_cursor(1, 1);
    con::print_text(" Window smoke test ");
    con::color_set(7, 0);
    const auto& args = con::program_args();
    auto given = [&args](const char* word) {
        return std::find(args.begin(), args.end(), word) != args.end();
    };
    con::screen().cursor_visible(!given("hidden"));
    if (given("surface")) show_surface_until_a_key();
    if (given("field")) {
        type_into_field();
        return;
    }
    for (int row = 3;; ++row) {
        con::locate_cursor(25, 1);
        const con::KeyString k = con::wait_key();
        if (k == kEsc) return;
        if (row > 23) row = 3;
        con::locate_cursor(row, 1 + 3 * (row - 3));
        con::print_text(key_text(k) + "    ");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return con::console_main(argc, argv, "window-smoke", smoke_body, con::window::run);
}
