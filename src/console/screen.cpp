/*
 * Keeps the text console's state: up to kMaxPages pages of cells, an active page that is written
 * to and a visual page that is shown, the cursor, colours, a scroll region, the width and a
 * palette. Public methods take mu_, and private helpers expect it held. A cell change marks
 * changed_ and, on the visual page, damage_; touch() then bumps the change counter and calls the
 * listener unless hold_changes is in force. take_snapshot hands a reader the damage gathered so
 * far with a copy of the visual page, then starts the damage afresh. Bad arguments raise Illegal
 * function call only after the lock is released.
 */
#include "console/screen.h"

#include <utility>

#include "console/clock.h"
#include "console/errors.h"
#include "console/state_registry.h"

namespace con {

namespace {

// Each entry is a 0–63 value that ega_rgb turns into RGB.
constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};
// Seconds the writer pauses for each bell byte.
constexpr double kBellPause = 0.25;

// These bytes are acted on by print_text: 7 bell, 9 tab, 10 and 13 line end, 11 home to the region
// top, 12 clear the region, and 28–31 cursor right, left, up and down; every other byte is drawn
// as a glyph.
bool is_control(uint8_t b) {
    switch (b) {
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 28:
        case 29:
        case 30:
        case 31: return true;
        default: return false;
    }
}

// Errors are raised with the lock released: the armed handler (or the Unhandled Error box)
// writes to the screen itself.
void illegal(const char* place) { raise_error(err::IllegalFunctionCall, place); }

}  // namespace

// Uses reset_locked directly: no listener is set yet, so there is nothing to notify.
Screen::Screen() { reset_locked(); }

// The counter moves on every touch, but the listener is called only for shown changes. While
// changes are held, the call is saved for release_changes. The listener runs with mu_ held.
void Screen::touch(bool shown) {
    changed_ = false;
    change_.fetch_add(1, std::memory_order_acq_rel);
    if (!listener_ || !shown) return;
    if (holds_ > 0) held_change_ = true;
    else listener_();
}

void Screen::on_change(std::function<void()> listener) {
    std::lock_guard lock(mu_);
    listener_ = std::move(listener);
}

// Holds nest: each needs its own release, and a saved change is reported once, at the last
// release.
void Screen::hold_changes() {
    std::lock_guard lock(mu_);
    ++holds_;
}

void Screen::release_changes() {
    std::lock_guard lock(mu_);
    // A release without a hold is ignored instead of making the count negative.
    if (holds_ > 0) --holds_;
    if (holds_ > 0 || !held_change_) return;
    held_change_ = false;
    if (listener_) listener_();
}

void Screen::notify_change() {
    std::lock_guard lock(mu_);
    touch();
}

// A hidden cursor that moved changes nothing shown: the count moves, the window is not woken
// (it sees the new place with the next change it draws).
void Screen::touch_if_changed(const CursorMark& before) {
    // Changed cells always notify; a cursor-only move notifies only when the cursor is drawn.
    if (changed_) touch();
    else if (!(cursor_mark() == before)) touch(cursor_visible_ && active_ == visual_);
}

// page is 0-based while row and col are 1-based. Writing an equal cell sets nothing, so it causes
// no redraw. Only visual-page cells are damaged, because other pages are not drawn.
void Screen::set_cell(int page, int row, int col, Cell value) {
    Cell& target = pages_[page].cells[row - 1][col - 1];
    if (target == value) return;
    target = value;
    changed_ = true;
    if (page == visual_) damage_.add_cells(row, col, col);
}

void Screen::reset() {
    std::lock_guard lock(mu_);
    reset_locked();
    touch();
}

// Afterwards all pages are blank, 80 columns are set, the cursor is hidden with shape 14–15,
// colours are 7 on 0, and damage is full so the whole frame is drawn again.
void Screen::reset_locked() {
    for (auto& p : pages_) p = Page{};
    page_count_ = kMaxPages;
    active_ = visual_ = 0;
    row_ = col_ = 1;
    wrap_pending_ = false;
    cursor_visible_ = false;
    cursor_start_ = 14;
    cursor_stop_ = 15;
    fg_ = 7;
    bg_ = 0;
    view_top_ = 1;
    view_bottom_ = kRows;
    columns_ = 80;
    palette_ = kDefaultPalette;
    fullscreen_ = false;
    damage_ = Damage{};
    damage_.full = true;
}

// --- pages ---------------------------------------------------------------------

void Screen::set_page_count(int n) {
    std::lock_guard lock(mu_);
    // n is clamped into 1..kMaxPages, so 0 gives 1.
    const int count = n < 1 ? 1 : (n > kMaxPages ? kMaxPages : n);
    if (count == page_count_) return;
    page_count_ = count;
    // Pages beyond the new count fall back to page 0; only a change of the shown page needs a full
    // redraw.
    if (active_ >= page_count_) active_ = 0;
    if (visual_ >= page_count_) {
        visual_ = 0;
        damage_.full = true;
    }
    touch();
}

bool Screen::screen_page(int active, int visual) {
    {
        std::lock_guard lock(mu_);
        // A negative value keeps that page, so screen_page(-1, 2) changes only the visual page.
        int a = active < 0 ? active_ : active;
        int v = visual < 0 ? visual_ : visual;
        if (a < page_count_ && v < page_count_) {
            if (a == active_ && v == visual_) return true;
            // Full damage is set only when the shown page changes; switching only the written page
            // redraws nothing.
            if (v != visual_) damage_.full = true;
            active_ = a;
            visual_ = v;
            touch();
            return true;
        }
    }
    illegal("screen_page");
    return false;
}

bool Screen::pcopy(int from, int to) {
    {
        std::lock_guard lock(mu_);
        if (from >= 0 && from < page_count_ && to >= 0 && to < page_count_) {
            // The copy is taken first, and set_cell damages only the cells that differ, so from ==
            // to changes nothing.
            const Page source = pages_[from];
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kMaxColumns; ++c)
                    set_cell(to, r, c, source.cells[r - 1][c - 1]);
            if (changed_) touch();
            return true;
        }
    }
    illegal("pcopy");
    return false;
}

// --- cursor and colours -----------------------------------------------------------

bool Screen::locate_cursor(int row, int col) {
    {
        std::lock_guard lock(mu_);
        // A zero keeps that coordinate.
        int r = row == 0 ? row_ : row;
        int c = col == 0 ? col_ : col;
        if (r >= 1 && r <= kRows && c >= 1 && c <= columns_) {
            const CursorMark before = cursor_mark();
            // Keeping both coordinates keeps a pending wrap too.
            if (row != 0 || col != 0) wrap_pending_ = false;
            row_ = r;
            col_ = c;
            touch_if_changed(before);
            return true;
        }
    }
    illegal("locate_cursor");
    return false;
}

void Screen::cursor_visible(bool on) {
    std::lock_guard lock(mu_);
    if (cursor_visible_ == on) return;
    cursor_visible_ = on;
    touch();
}

void Screen::cursor_shape(int start_line, int stop_line) {
    {
        std::lock_guard lock(mu_);
        // Values up to 31 are accepted even where the glyph is shorter; render clamps them.
        if (start_line >= 0 && start_line <= 31 && stop_line >= 0 && stop_line <= 31) {
            if (start_line == cursor_start_ && stop_line == cursor_stop_) return;
            cursor_start_ = start_line;
            cursor_stop_ = stop_line;
            touch();
            return;
        }
    }
    illegal("cursor_shape");
}

void Screen::color_set(int fg, int bg) {
    {
        std::lock_guard lock(mu_);
        // -1 keeps a colour. A foreground from 16 to 31 sets the blink bit through attribute(),
        // and a background above 7 keeps its low three bits, so 9 gives 1. Nothing drawn changes,
        // so there is no touch.
        bool ok = fg >= -1 && fg <= 31 && bg >= -1 && bg <= 15;
        if (ok) {
            if (fg >= 0) fg_ = fg;
            if (bg >= 0) bg_ = bg & 7;
            return;
        }
    }
    illegal("color_set");
}

uint8_t Screen::attribute() const {
    // Foreground 30 on background 1 gives 14 | 0x10 | 0x80 = 0x9E.
    return static_cast<uint8_t>((fg_ & 0x0F) | ((bg_ & 0x07) << 4) | ((fg_ & 0x10) ? 0x80 : 0));
}

// --- clearing, scroll region, width ----------------------------------------------------

void Screen::clear_rows(int page, int top, int bottom) {
    // Blanks take the current colours across all kMaxColumns, including columns past a 40 width.
    const Cell blank{' ', attribute()};
    for (int r = top; r <= bottom; ++r)
        for (int c = 1; c <= kMaxColumns; ++c) set_cell(page, r, c, blank);
}

void Screen::cls_screen(int mode) {
    {
        std::lock_guard lock(mu_);
        if (mode >= 0 && mode <= 2) {
            const CursorMark before = cursor_mark();
            // Mode 2 clears only the scroll region and homes to its top; modes 0 and 1 clear the
            // whole active page and home to row 1.
            bool region = mode == 2;
            int top = region ? view_top_ : 1;
            clear_rows(active_, top, region ? view_bottom_ : kRows);
            row_ = top;
            col_ = 1;
            wrap_pending_ = false;
            touch_if_changed(before);
            return;
        }
    }
    illegal("cls_screen");
}

bool Screen::view_print(int top, int bottom) {
    {
        std::lock_guard lock(mu_);
        // Only the region changes: the cursor stays where it is and no change is reported.
        if (top >= 1 && bottom <= kRows && top <= bottom) {
            view_top_ = top;
            view_bottom_ = bottom;
            return true;
        }
    }
    illegal("view_print");
    return false;
}

void Screen::view_print() {
    std::lock_guard lock(mu_);
    view_top_ = 1;
    view_bottom_ = kRows;
}

bool Screen::width_set(int columns) { return width_set(columns, kRows); }

bool Screen::width_set(int columns, int rows) {
    {
        std::lock_guard lock(mu_);
        // Only kRows rows are accepted. Setting the current width returns true and does nothing. A
        // new width blanks every page and resets the region and the cursor.
        if ((columns == 40 || columns == 80) && rows == kRows) {
            if (columns != columns_) {
                columns_ = columns;
                for (int p = 0; p < kMaxPages; ++p) clear_rows(p, 1, kRows);
                view_top_ = 1;
                view_bottom_ = kRows;
                row_ = col_ = 1;
                wrap_pending_ = false;
                damage_.full = true;
                touch();
            }
            return true;
        }
    }
    illegal("width_set");
    return false;
}

// --- writing -----------------------------------------------------------------------

void Screen::print_text(std::string_view text, bool newline) {
    std::unique_lock lock(mu_);
    write_item(lock, text, true, newline);
}

void Screen::print_raw(std::string_view text, bool newline) {
    std::unique_lock lock(mu_);
    write_item(lock, text, false, newline);
}

void Screen::write_item(std::unique_lock<std::mutex>& lock, std::string_view text, bool interpret,
                        bool newline) {
    CursorMark before = cursor_mark();
    // An item longer than what is left of the line starts on a fresh line, unless the cursor is
    // already at column 1.
    if (!text.empty() && col_ != 1 && static_cast<int>(text.size()) > rest_of_line()) line_end();
    for (unsigned char b : text) {
        if (!interpret || !is_control(b)) {
            // print_raw draws every byte, control codes included, as a glyph.
            write_glyph(b);
        } else if (b == 7) {
            // The pause runs on the program clock with the screen free for the window.
            touch_if_changed(before);
            // The lock is dropped for the pause, and the cursor mark is taken again afterwards
            // because other calls may move the cursor meanwhile.
            lock.unlock();
            sleep_seconds(kBellPause);
            lock.lock();
            before = cursor_mark();
        } else {
            control_byte(b);
        }
    }
    if (newline) line_end();
    touch_if_changed(before);
}

void Screen::write_glyph(uint8_t ch) {
    // Writing the last column leaves the cursor there with a wrap pending, so a full line scrolls
    // only when the next glyph comes.
    if (wrap_pending_) line_end();
    set_cell(active_, row_, col_, Cell{ch, attribute()});
    if (col_ == columns_) wrap_pending_ = true;
    else ++col_;
}

// A line end also completes a pending wrap: text that filled a row to its last column and
// then ends the line moves down one row, not two.
void Screen::line_end() {
    wrap_pending_ = false;
    col_ = 1;
    // At the region bottom the region scrolls; a row outside the region moves down until kRows.
    if (row_ == view_bottom_) scroll_region();
    else if (row_ < kRows) ++row_;
    // Below the region on the last row the cursor stays on that row.
}

void Screen::scroll_region() {
    const auto& rows = pages_[active_].cells;
    // Rows move up in ascending order, so each source row is read before it is overwritten. Equal
    // rows are skipped, which keeps damage to real differences.
    for (int r = view_top_; r < view_bottom_; ++r) {
        if (rows[r - 1] == rows[r]) continue;
        for (int c = 1; c <= kMaxColumns; ++c) set_cell(active_, r, c, rows[r][c - 1]);
    }
    // The freed bottom row is blanked in the current colours.
    clear_rows(active_, view_bottom_, view_bottom_);
}

void Screen::control_byte(uint8_t b) {
    bool in_region = row_ >= view_top_ && row_ <= view_bottom_;
    switch (b) {
        case 9:
            // Writes at least one space and stops after a column that is a multiple of 8; from
            // column 3 it fills 3 to 8 and leaves the cursor at 9. At the last column it stops
            // with a wrap pending.
            do write_glyph(' ');
            while (!wrap_pending_ && (col_ - 1) % 8 != 0);
            break;
        case 10:
        case 13: line_end(); break;
        case 11:
            // Homes to the region top without clearing anything.
            row_ = view_top_;
            col_ = 1;
            wrap_pending_ = false;
            break;
        case 12:
            clear_rows(active_, view_top_, view_bottom_);
            row_ = view_top_;
            col_ = 1;
            wrap_pending_ = false;
            break;
        case 28:
            // Moving right stops at the last column and never wraps.
            if (!wrap_pending_ && col_ < columns_) ++col_;
            break;
        case 29:
            // Back from a pending wrap is the last column itself.
            if (wrap_pending_) wrap_pending_ = false;
            else if (col_ > 1) --col_;
            break;
        case 30:
            wrap_pending_ = false;
            // Inside the region, up and down stop at its edges; outside it they stop at the screen
            // edges.
            if (row_ > (in_region ? view_top_ : 1)) --row_;
            break;
        case 31:
            wrap_pending_ = false;
            if (row_ < (in_region ? view_bottom_ : kRows)) ++row_;
            break;
        default: break;
    }
}

void Screen::put_cell(int row, int col, uint8_t ch, uint8_t attr) {
    {
        std::lock_guard lock(mu_);
        // The given attribute is stored as is, and the cursor does not move.
        if (row >= 1 && row <= kRows && col >= 1 && col <= columns_) {
            set_cell(active_, row, col, Cell{ch, attr});
            if (changed_) touch();
            return;
        }
    }
    illegal("put_cell");
}

// --- reading back ----------------------------------------------------------------------

uint8_t Screen::screen_char(int row, int col) const { return cell_char(active_, row, col); }
uint8_t Screen::screen_attr(int row, int col) const { return cell_attr(active_, row, col); }

uint8_t Screen::cell_char(int page, int row, int col) const {
    std::lock_guard lock(mu_);
    // Reads out of range give 0, as do columns beyond the current width even though cells are
    // stored there.
    if (page < 0 || page >= page_count_ || row < 1 || row > kRows || col < 1 || col > columns_)
        return 0;
    return pages_[page].cells[row - 1][col - 1].ch;
}

uint8_t Screen::cell_attr(int page, int row, int col) const {
    std::lock_guard lock(mu_);
    if (page < 0 || page >= page_count_ || row < 1 || row > kRows || col < 1 || col > columns_)
        return 0;
    return pages_[page].cells[row - 1][col - 1].attr;
}

std::string Screen::row_text(int page, int row) const {
    std::lock_guard lock(mu_);
    if (page < 0 || page >= page_count_ || row < 1 || row > kRows) return "";
    // The text is exactly columns_ characters long.
    std::string out(static_cast<size_t>(columns_), ' ');
    const auto& cells = pages_[page].cells[row - 1];
    for (int c = 0; c < columns_; ++c) out[c] = static_cast<char>(cells[c].ch);
    return out;
}

// --- palette and window ------------------------------------------------------------------

void Screen::palette_set(int index, int value) {
    {
        std::lock_guard lock(mu_);
        if (index >= 0 && index < 16 && value >= 0 && value < 64) {
            if (palette_[index] == value) return;
            palette_[index] = static_cast<uint8_t>(value);
            // A palette change recolours every cell, so the whole frame is damaged.
            damage_.full = true;
            touch();
            return;
        }
    }
    illegal("palette_set");
}

void Screen::palette_reset() {
    std::lock_guard lock(mu_);
    if (palette_ == kDefaultPalette) return;
    palette_ = kDefaultPalette;
    damage_.full = true;
    touch();
}

int Screen::palette_value(int index) const {
    std::lock_guard lock(mu_);
    return index >= 0 && index < 16 ? palette_[index] : 0;
}

void Screen::fullscreen_set(bool on) {
    std::lock_guard lock(mu_);  // the window thread sets it too
    // exchange returns the old value, so a change is reported only when the setting actually
    // flips.
    if (fullscreen_.exchange(on, std::memory_order_relaxed) != on) touch();
}

ScreenSnapshot Screen::snapshot() const {
    std::lock_guard lock(mu_);
    return snapshot_locked();
}

Screen::ShownCursor Screen::shown_cursor() const {
    // The cursor is drawn only while the page being written is also the page shown.
    return {cursor_visible_ && active_ == visual_, row_, col_, cursor_start_, cursor_stop_};
}

// The cursor is drawn over its cell, not written into it: its damage is where it stood at
// the last take and where it stands now, whatever way it went between.
ScreenSnapshot Screen::take_snapshot(Damage& damage) {
    std::lock_guard lock(mu_);
    damage = damage_;
    const ShownCursor now = shown_cursor();
    if (!(now == taken_cursor_)) {
        for (const ShownCursor& at : {taken_cursor_, now})
            if (at.visible) damage.add_cells(at.row, at.col, at.col);
    }
    taken_cursor_ = now;
    // Damage is cleared here, so the next take gets only changes made after this one.
    damage_ = Damage{};
    return snapshot_locked();
}

ScreenSnapshot Screen::snapshot_locked() const {
    ScreenSnapshot s;
    // Only the visual page is copied.
    s.page = pages_[visual_];
    s.visual_page = visual_;
    s.columns = columns_;
    s.cursor_row = row_;
    s.cursor_col = col_;
    s.cursor_visible = cursor_visible_ && active_ == visual_;
    s.cursor_start = cursor_start_;
    s.cursor_stop = cursor_stop_;
    s.palette = palette_;
    for (int i = 0; i < 16; ++i) s.palette_rgb[i] = ega_rgb(palette_[i]);
    s.fullscreen = fullscreen_.load(std::memory_order_relaxed);
    s.change = change_.load(std::memory_order_acquire);
    return s;
}

Screen& screen() {
    // Every caller shares this one instance, created on first use.
    static Screen instance;
    return instance;
}

// colour is masked to 0–15.
uint32_t default_rgb(int colour) { return ega_rgb(kDefaultPalette[colour & 15]); }

uint32_t ega_rgb(int value) {
    auto level = [value](int primary_bit, int secondary_bit) -> uint32_t {
        // For each channel the primary bit adds 0xAA and the secondary bit 0x55; 5 gives 0xAA00AA
        // and 63 gives 0xFFFFFF.
        return ((value >> primary_bit) & 1) * 0xAAu + ((value >> secondary_bit) & 1) * 0x55u;
    };
    return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}

namespace {
// Platform state: the console back to its start-up state.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { screen().reset(); });
}  // namespace

}  // namespace con
