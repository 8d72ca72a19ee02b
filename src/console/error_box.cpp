/*
 * Draws the console's red error box and its bottom-row prompt straight into text-screen cells.
 * Each public function first constructs a TextScreenShown, then an OnShownPage, so that drawing
 * lands on the page being shown. ask_continue_after_error sizes the box from its texts, saves the
 * cells under it, hides the cursor, draws, and reads keys until one gives an answer. On Yes it
 * puts back the saved cells and the cursor and calls show_again. On No, and in show_error_notice,
 * which saves nothing, the box stays on screen.
 */
#include "console/error_box.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/keyboard.h"
#include "console/pixels.h"
#include "console/screen.h"

namespace con {

namespace {

constexpr uint8_t kBoxAttr = 0x4F;  // bright white on red
// Two frame rows plus the five body rows from body_of; draw_box writes at most kBoxRows - 2 body
// lines.
constexpr int kBoxRows = 7;
// Raw byte values for the frame's corners and edges, handed to put_cell as they stand.
constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188,
                  kHorizontal = 205, kVertical = 186;

// Makes the shown page the page written to while it lives.
class OnShownPage {
public:
    // Both pages are recorded so that the destructor can point writing back at the old active page
    // while leaving the shown page in place; when they are already equal, neither side switches
    // anything.
    OnShownPage() : active_(screen().active_page()), visual_(screen().visual_page()) {
        if (active_ != visual_) screen().screen_page(visual_, visual_);
    }
    ~OnShownPage() {
        if (active_ != visual_) screen().screen_page(active_, visual_);
    }
    OnShownPage(const OnShownPage&) = delete;
    OnShownPage& operator=(const OnShownPage&) = delete;

private:
    int active_, visual_;
};

struct SavedCell {
    uint8_t ch, attr;
};

// The box's place: centred on the screen, as wide as the texts need (at least 44 columns
// where the screen has them).
struct BoxArea {
    int top, left, width;  // width includes both frame columns
    int bottom() const { return top + kBoxRows - 1; }
    int right() const { return left + width - 1; }
    int inner() const { return width - 4; }  // text room: a blank column on each side
};

// The width is the longest text plus 4, clamped between 44 (or the screen's width, if narrower)
// and the screen's width. Example: title "Unhandled Error #53" gives need 23, the question line
// gives 24, so need + 4 = 28 is raised to 44; on 80 columns left = (80 - 44) / 2 + 1 = 19 and
// right = 62. Text longer than the clamped width is cut by put_text.
BoxArea box_area(const std::vector<std::string>& lines, const std::string& title) {
    const int cols = screen().columns();
    size_t need = title.size() + 4;
    for (const auto& l : lines) need = std::max(need, l.size());
    int width = std::clamp(static_cast<int>(need) + 4, std::min(44, cols), cols);
    return BoxArea{(kRows - kBoxRows) / 2 + 1, (cols - width) / 2 + 1, width};
}

// Writes at most `room` characters; a longer text is cut off and never wrapped.
void put_text(int row, int col, const std::string& text, int room) {
    for (int i = 0; i < room && i < static_cast<int>(text.size()); ++i)
        screen().put_cell(row, col + i, static_cast<uint8_t>(text[i]), kBoxAttr);
}

void draw_box(const BoxArea& a, const std::string& title, const std::vector<std::string>& body) {
    Screen& s = screen();
    // Every cell of the area is written, the inside as spaces in kBoxAttr, so nothing from beneath
    // shows through the box.
    for (int r = a.top; r <= a.bottom(); ++r) {
        for (int c = a.left; c <= a.right(); ++c) {
            uint8_t ch = ' ';
            bool top = r == a.top, bottom = r == a.bottom();
            bool side = c == a.left || c == a.right();
            if (top || bottom) {
                ch = kHorizontal;
                if (c == a.left) ch = top ? kTopLeft : kBottomLeft;
                if (c == a.right()) ch = top ? kTopRight : kBottomRight;
            } else if (side) {
                ch = kVertical;
            }
            s.put_cell(r, c, ch, kBoxAttr);
        }
    }
    std::string t = " " + title + " ";
    // Centres the padded title; max(1, ...) keeps it off the left corner when it is as wide as the
    // box. With width 44 and " Unhandled Error #53 " (21 characters) the offset is (44 - 21) / 2 =
    // 11.
    int tcol = a.left + std::max(1, (a.width - static_cast<int>(t.size())) / 2);
    put_text(a.top, tcol, t, a.width - 2);
    // Body text starts one row below the top frame and two columns in, leaving a blank column
    // after the frame.
    for (size_t i = 0; i < body.size() && static_cast<int>(i) < kBoxRows - 2; ++i)
        put_text(a.top + 1 + static_cast<int>(i), a.left + 2, body[i], a.inner());
}

// Saves row by row, left to right; restore_area walks the same order, so both calls must get the
// same area.
std::vector<SavedCell> save_area(const BoxArea& a) {
    std::vector<SavedCell> saved;
    for (int r = a.top; r <= a.bottom(); ++r)
        for (int c = a.left; c <= a.right(); ++c)
            saved.push_back({screen().screen_char(r, c), screen().screen_attr(r, c)});
    return saved;
}

void restore_area(const BoxArea& a, const std::vector<SavedCell>& saved) {
    size_t i = 0;
    for (int r = a.top; r <= a.bottom(); ++r)
        for (int c = a.left; c <= a.right(); ++c, ++i)
            screen().put_cell(r, c, saved[i].ch, saved[i].attr);
}

std::string title_of(int code) { return "Unhandled Error #" + std::to_string(code); }

// Body rows: blank, place, message, blank, question.
std::vector<std::string> body_of(const std::string& place, const std::string& message,
                                 const std::string& question) {
    return {"", place, message, "", question};
}

enum class Answer { None, Yes, No };

// A key string of any length other than 1 gives None. Enter (13) counts as Yes and Esc (27) as No.
Answer answer_of(const KeyString& k) {
    if (k.size() != 1) return Answer::None;
    switch (k[0]) {
        case 'Y':
        case 'y':
        case 13: return Answer::Yes;
        case 'N':
        case 'n':
        case 27: return Answer::No;
        default: return Answer::None;
    }
}

}  // namespace

bool ask_continue_after_error(int code, const std::string& place, const std::string& message) {
    TextScreenShown text_shown;
    OnShownPage on_shown;
    const std::string title = title_of(code);
    const auto body = body_of(place, message, "Continue?   (Y)es   (N)o");
    const BoxArea area = box_area(body, title);
    // Must come before draw_box, which overwrites these cells.
    const auto saved = save_area(area);
    const bool cursor_was_visible = screen().is_cursor_visible();
    screen().cursor_visible(false);
    draw_box(area, title, body);

    Answer answer = Answer::None;
    while (answer == Answer::None) answer = answer_of(keyboard().wait_key(KeyQueue::kNoTimeout));
    // The box and the hidden cursor stay; only the destructors still run, with OnShownPage
    // switching writing back to the old active page.
    if (answer == Answer::No) return false;
    restore_area(area, saved);
    screen().cursor_visible(cursor_was_visible);
    text_shown.show_again();
    return true;
}

void show_error_notice(int code, const std::string& place, const std::string& message) {
    TextScreenShown text_shown;
    OnShownPage on_shown;
    const std::string title = title_of(code);
    const auto body = body_of(place, message, "");
    screen().cursor_visible(false);
    // Nothing is saved and the cursor is left hidden: the box stays for good.
    draw_box(box_area(body, title), title, body);
}

void write_bottom_prompt(const std::string& text) {
    TextScreenShown text_shown;
    OnShownPage on_shown;
    Screen& s = screen();
    const uint8_t attr = s.attribute();
    // Every column of the bottom row is written, in the current attribute: text past the screen's
    // width is cut and the rest of the row is blanked.
    for (int c = 1; c <= s.columns(); ++c) {
        uint8_t ch = c <= static_cast<int>(text.size()) ? static_cast<uint8_t>(text[c - 1]) : ' ';
        s.put_cell(kRows, c, ch, attr);
    }
}

}  // namespace con
