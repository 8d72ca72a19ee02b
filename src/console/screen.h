// The character-cell console: 4 pages of 25 x 80 (or 40) cells, cursor, colours,
// scroll region, palette, and the text writing rules the programs are written against.
//
// All positions are 1-based (row 1-25, column 1-80). All operations act on the one
// program-wide console (screen()). The window backend reads the model from its own
// thread through snapshot() and change_count(); every change of what the model holds bumps
// change_count(), and an operation that leaves it as it was (the cursor moved to where it
// stands, a cell written with what it shows) does not. The other members are for the
// program thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/pixels.h"

namespace con {

constexpr int kRows = 25;
constexpr int kMaxColumns = 80;
constexpr int kMaxPages = 4;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
    bool operator==(const Cell&) const = default;
};

struct Page {
    std::array<std::array<Cell, kMaxColumns>, kRows> cells{};
    bool operator==(const Page&) const = default;
};

// Which cells of the shown page need drawing again: a span of columns a row, or all of it
// (defined in screen_damage.cpp).
struct Damage {
    // Columns first..last (1-based) of each row; {0, 0} where nothing of the row changed.
    std::array<std::pair<int, int>, kRows> spans{};
    bool full = false;  // every cell

    void add_row(int row);  // 1-based; rows off the screen are ignored
    void add_cells(int row, int first, int last);
    // The columns of `row` to draw again ({0, 0}: none).
    std::pair<int, int> span(int row) const;
    bool any() const;
    Damage& operator|=(const Damage& other);
};

// What a backend needs to draw one frame: the shown page and the cursor.
struct ScreenSnapshot {
    Page page;
    int visual_page = 0;
    int columns = 80;
    int cursor_row = 1, cursor_col = 1;
    bool cursor_visible = false;              // false too while another page is shown
    int cursor_start = 14, cursor_stop = 15;  // scan lines of the 16-line cell
    std::array<uint8_t, 16> palette{};        // palette index -> 6-bit EGA-style colour number
    std::array<uint32_t, 16> palette_rgb{};   // resolved 0xRRGGBB per attribute colour
    bool fullscreen = false;
    uint64_t change = 0;
};

class Screen {
public:
    Screen();
    void reset();  // back to start-up state: 80 columns, 4 pages, page 0, grey on black, cleared

    // --- pages -------------------------------------------------------------
    // Pages that exist (1 to 4). A test can set 1 to model a console without further pages.
    void set_page_count(int n);
    int page_count() const { return page_count_; }
    // Make `active` the page written to and `visual` the page shown (-1 keeps one).
    // A page that does not exist raises error 5 (Illegal function call), changes nothing
    // and returns false.
    bool screen_page(int active, int visual);
    int active_page() const { return active_; }
    int visual_page() const { return visual_; }
    // Copy page `from` onto page `to` (error 5 when either does not exist).
    bool pcopy(int from, int to);

    // --- cursor and colours -------------------------------------------------
    // Moves the cursor; 0 for a coordinate keeps it. Off the screen: error 5, returns false.
    bool locate_cursor(int row, int col);
    void cursor_visible(bool on);
    // First and last scan line (0-31; the cell has 16). Out of range: error 5.
    void cursor_shape(int start_line, int stop_line);
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }  // 1..columns (a pending wrap reports the columns)
    bool is_cursor_visible() const { return cursor_visible_; }
    int cursor_start() const { return cursor_start_; }
    int cursor_stop() const { return cursor_stop_; }
    // Foreground 0-15, +16 blinking (0-31); background 0-7, 8-15 taken as minus 8.
    // -1 keeps the current value; other values raise error 5.
    void color_set(int fg, int bg = -1);
    int foreground() const { return fg_; }  // 0-31
    int background() const { return bg_; }  // 0-7
    uint8_t attribute() const;              // current attribute byte

    // --- clearing, scroll region, width --------------------------------------
    // mode 0 (and 1): whole screen, cursor to row 1; mode 2: the scroll region only, cursor
    // to its first row. In the current colours, column 1. Other modes: error 5.
    void cls_screen(int mode = 0);
    // Rows top..bottom become the scroll region; view_print() resets it to 1..25.
    // The cursor stays where it is. Rows off the screen or top > bottom: error 5.
    bool view_print(int top, int bottom);
    void view_print();
    int view_top() const { return view_top_; }
    int view_bottom() const { return view_bottom_; }
    // 40 or 80 columns (and 25 rows). A change of width clears all pages in the current
    // colours, resets the scroll region and homes the cursor; the same width changes
    // nothing. Other values: error 5.
    bool width_set(int columns);
    bool width_set(int columns, int rows);
    int columns() const { return columns_; }

    // --- writing -------------------------------------------------------------
    // Writes one print item with the console's text rules:
    //  - an item that does not fit the rest of the line (its length counts control bytes)
    //    first moves to the start of the next line, unless the cursor is in column 1; an
    //    item that starts in column 1 is written where it stands, however long;
    //  - control bytes: 7 pause of 250 ms, 9 spaces up to the next of columns 9, 17, 25 ...,
    //    10 and 13 line end, 11 cursor to the region's first row, column 1, 12 clear the
    //    scroll region and home, 28-31 cursor right, left, up, down (stopping at the edge);
    //  - writing the last column of a row leaves the wrap pending: the next glyph (or a
    //    line end) moves to the next line; a line end on the bottom row of the scroll
    //    region scrolls the region up one row (new row blank in the current colours).
    // newline = end the line after the item (";" left off).
    void print_text(std::string_view text, bool newline = false);
    // The same rules, but every byte is drawn as its glyph: no control-byte interpretation
    // (text that comes from files).
    void print_raw(std::string_view text, bool newline = false);
    // Writes one cell directly (no cursor move), in the given attribute, on the active page.
    // Off the screen: error 5.
    void put_cell(int row, int col, uint8_t ch, uint8_t attr);

    // --- reading back ---------------------------------------------------------
    // Character / attribute of a cell of the active page (or of `page`). Off screen: 0.
    uint8_t screen_char(int row, int col) const;
    uint8_t screen_attr(int row, int col) const;
    uint8_t cell_char(int page, int row, int col) const;
    uint8_t cell_attr(int page, int row, int col) const;
    // Row of a page as text of bytes (columns wide); "" off screen.
    std::string row_text(int page, int row) const;

    // --- palette and window ---------------------------------------------------
    // Attribute colour `index` (0-15) shows the 6-bit colour `value` (rgbRGB bits, EGA).
    // Out of range: error 5.
    void palette_set(int index, int value);
    void palette_reset();
    int palette_value(int index) const;
    void fullscreen_set(bool on);
    bool fullscreen() const { return fullscreen_.load(std::memory_order_relaxed); }

    // --- for backends (any thread) ---------------------------------------------
    uint64_t change_count() const { return change_.load(std::memory_order_acquire); }
    ScreenSnapshot snapshot() const;
    // For the one backend that draws from damage: the snapshot, and in `damage` what of the
    // shown page changed since its previous call (all of it at the first and after reset()):
    // the cells written with other contents, the cells the shown cursor left and entered
    // (or changed its shape or visibility on), everything after a change of width, of the
    // page shown or of the palette.
    ScreenSnapshot take_snapshot(Damage& damage);
    // A change of what is shown outside the text model (a pixel screen): bumps the change
    // count and tells the listener.
    void notify_change();
    // Called after every change that can be seen (not a move of a hidden cursor), on the
    // thread that made it and under the model's lock: it must return at once and must not use the screen (a backend wakes its thread). nullptr
    // for none.
    void on_change(std::function<void()> listener);
    // Program thread: while a hold lasts (holds nest), the changes made are told to the
    // listener once, when the outermost hold ends, so that a backend draws a batch of writes
    // (a screen's redraw after a pass of its wait) as one frame. The change count moves as
    // ever. ScreenChangesHeld is the scope.
    void hold_changes();
    void release_changes();

private:
    // The cursor as a change compares it.
    struct CursorMark {
        int row, col;
        bool wrap;
        bool operator==(const CursorMark&) const = default;
    };
    CursorMark cursor_mark() const { return {row_, col_, wrap_pending_}; }
    // Moves the change count; `shown`: the change can be seen, the listener is told.
    void touch(bool shown = true);
    // Bumps the change count when a cell changed (set_cell) or the cursor moved since `before`.
    void touch_if_changed(const CursorMark& before);
    // Writes a cell of `page` (1-based row and column); a change on the shown page is damage.
    void set_cell(int page, int row, int col, Cell value);
    void reset_locked();
    ScreenSnapshot snapshot_locked() const;
    // The cursor as the window draws it, compared at each take_snapshot().
    struct ShownCursor {
        bool visible;
        int row, col, start, stop;
        bool operator==(const ShownCursor&) const = default;
    };
    ShownCursor shown_cursor() const;
    void write_item(std::unique_lock<std::mutex>& lock, std::string_view text, bool interpret,
                    bool newline);
    void write_glyph(uint8_t ch);
    void line_end();
    void scroll_region();
    void clear_rows(int page, int top, int bottom);
    void control_byte(uint8_t b);
    int rest_of_line() const { return wrap_pending_ ? 0 : columns_ - col_ + 1; }

    mutable std::mutex mu_;
    bool changed_ = false;  // a cell changed since the last touch
    std::array<Page, kMaxPages> pages_{};
    int page_count_ = kMaxPages;
    int active_ = 0, visual_ = 0;
    int row_ = 1, col_ = 1;
    bool wrap_pending_ = false;  // last column written; next glyph goes to the next line
    bool cursor_visible_ = false;
    int cursor_start_ = 14, cursor_stop_ = 15;
    int fg_ = 7, bg_ = 0;
    int view_top_ = 1, view_bottom_ = kRows;
    int columns_ = 80;
    std::array<uint8_t, 16> palette_{};
    std::atomic<bool> fullscreen_{false};
    std::atomic<uint64_t> change_{1};
    std::function<void()> listener_;
    int holds_ = 0;               // hold_changes() not yet released
    bool held_change_ = false;    // a change to tell the listener when the holds end
    Damage damage_;               // of the shown page since the last take_snapshot()
    ShownCursor taken_cursor_{};  // the cursor at the last take_snapshot()
};

// The program-wide console.
Screen& screen();

// Holds the listener's notices of the console's changes for a scope (Screen::hold_changes).
class ScreenChangesHeld {
public:
    ScreenChangesHeld() { screen().hold_changes(); }
    ~ScreenChangesHeld() { screen().release_changes(); }
    ScreenChangesHeld(const ScreenChangesHeld&) = delete;
    ScreenChangesHeld& operator=(const ScreenChangesHeld&) = delete;
};

// Short forms used by the programs. These five act on the current screen (pixels.h): on the
// text screen as the members above; on a pixel screen on its grid of font cells:
//  - print_text interprets only the line ends 10 and 13 (column 1 of the next row); every
//    other byte, 0 included, is a glyph. print_raw interprets nothing;
//  - locate_cursor: row and column of the font's grid (0 keeps one); outside it: error 5;
//  - color_set(int, int): the 16-colour screen's palette entries 0-15 (-1 keeps one); on
//    a 32-bit surface error 5;
//  - cls_screen: modes 0-2 fill the whole screen with the background, cursor (1, 1).
void print_text(std::string_view t, bool nl = false);
void print_raw(std::string_view t, bool nl = false);
bool locate_cursor(int r, int c);
void color_set(int fg, int bg = -1);
void cls_screen(int mode = 0);
// Text and background colour of a 32-bit surface (nullopt keeps the background); on the
// other screens error 5.
void color_set(Rgb fg, std::optional<Rgb> bg = std::nullopt);
inline bool view_print(int top, int bottom) { return screen().view_print(top, bottom); }
inline void view_print() { screen().view_print(); }
inline bool width_set(int columns) { return screen().width_set(columns); }
inline bool screen_page(int active, int visual) { return screen().screen_page(active, visual); }
inline void fullscreen_set(bool on) { screen().fullscreen_set(on); }
inline void cursor_visible(bool on) { screen().cursor_visible(on); }
inline void cursor_shape(int start_line, int stop_line) {
    screen().cursor_shape(start_line, stop_line);
}

// Default RGB of the 16 text colours (CGA/VGA text palette).
uint32_t default_rgb(int colour);
// RGB of a 6-bit EGA colour number (rgbRGB).
uint32_t ega_rgb(int value);

}  // namespace con
