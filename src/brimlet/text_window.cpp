/*
 * Wraps a long text into lines, frames them in a box of console cells and lets the reader scroll
 * them with the keyboard. ShowTextWindow checks that the window fits and wraps the text with
 * WrapText. It draws the frame once, then the text rows with their bar column, and loops over
 * keys. The Window keeps the index of the first shown line and redraws its rows after each move,
 * with ThumbRow placing the bar's marker for that index. ShowDocumentation joins the DOCUMENTATION
 * items and shows them in a fixed window above a key legend.
 */
#include "brimlet/text_window.h"

#include <algorithm>
#include <cmath>

#include "brimlet/key_reader.h"
#include "brimlet/texts.h"
#include "common/keys.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/errors.h"
#include "console/screen.h"

namespace brimlet {

namespace {

namespace keycode = common::keycode;

// The DOCUMENTATION item count of the text block; TextItems reads exactly this many items from
// that starting point.
constexpr int kDocumentationItemCount = 202;
constexpr char kThumb = static_cast<char>(219), kTrack = static_cast<char>(176);

// One page of the window and the keys that move it.
struct Window {
    // Frame's top-left corner and its size in cells, frame included; text rows are 1 .. height - 2
    // below row.
    int col, row, width, height;
    std::vector<std::string> lines;
    // Index in lines of the first line shown; key keeps it within 0 .. last_top().
    int top = 0;

    int text_rows() const { return height - 2; }
    // Largest top that still fills the page, 0 when all lines fit: 30 lines with height 23 give 21
    // text rows and last_top 9.
    int last_top() const { return std::max(static_cast<int>(lines.size()) - text_rows(), 0); }

    void draw() const {
        // Each row is padded or cut to width - 2 cells, so the appended bar character lands in
        // column col + width - 1, the frame's right side; rows past the end of lines print blank.
        const int thumb = ThumbRow(top, static_cast<int>(lines.size()), height);
        for (int j = 1; j <= text_rows(); ++j) {
            const size_t index = static_cast<size_t>(top + j - 1);
            std::string line = index < lines.size() ? lines[index] : std::string();
            line.resize(static_cast<size_t>(width - 2), ' ');
            con::locate_cursor(row + j, col + 1);
            con::print_raw(line + (j == thumb ? kThumb : kTrack));
        }
    }
    // Only the left side is drawn between the corners; draw's bar characters fill the right
    // column.
    void frame() const {
        const std::string edge(static_cast<size_t>(width - 2), static_cast<char>(205));
        con::locate_cursor(row, col);
        con::print_text(static_cast<char>(201) + edge + static_cast<char>(187), true);
        for (int r = row + 1; r <= row + height - 2; ++r) {
            con::locate_cursor(r, col);
            con::print_text(std::string(1, static_cast<char>(186)));
        }
        con::locate_cursor(row + height - 1, col);
        con::print_text(static_cast<char>(200) + edge + static_cast<char>(188));
    }
    // Acts on one key code; false on ESC. Up on the first page and Down on the last leave
    // the page as it is; the page keys draw it even when it stays.
    bool key(int code) {
        int moved = top;
        switch (code) {
            case keycode::Esc: return false;
            case keycode::Up:
                if (top == 0) return true;
                moved = top - 1;
                break;
            case keycode::Down:
                // When the text fits, last_top is 0, so Down never moves it.
                if (top >= last_top()) return true;
                moved = top + 1;
                break;
            case keycode::PgUp: moved = std::max(top - text_rows(), 0); break;
            case keycode::PgDn: moved = std::min(top + text_rows(), last_top()); break;
            case keycode::Home: moved = 0; break;
            case keycode::End: moved = last_top(); break;
            // Any other key is ignored and the caller's loop reads the next one.
            default: return true;
        }
        top = moved;
        draw();
        return true;
    }
};

// Used when the window would leave the screen: clears it and shows the reason before the program
// ends.
[[noreturn]] void too_big(const char* what) {
    con::cls_screen();
    con::print_text(what, true);
    con::end_program();
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
    // A width below 1 is taken as 1, which keeps the blank search below bounded.
    const size_t w = static_cast<size_t>(std::max(width, 1));
    std::vector<std::string> lines;
    std::string_view rest = text;
    for (;;) {
        const size_t caret = rest.find('^');
        // p is the caret's 1-based position in rest, 0 when rest has none.
        const size_t p = caret == std::string_view::npos ? 0 : caret + 1;
        // The caret itself is dropped: with w 10 and rest "ab^cd", p is 3 and 5 < 10, so the line
        // is "ab" and rest becomes "cd".
        if (p > 0 && p + 2 < w) {
            lines.emplace_back(rest.substr(0, p - 1));
            rest.remove_prefix(p);
        } else if (rest.size() > w) {
            size_t cut = w;
            // Searches back from position w - 1 for a blank; cut is its 1-based position, the line
            // keeps the cut - 1 characters before it and remove_prefix drops the blank as well.
            // With w 10, "hello world again" gives "hello", then "world", then "again". With no
            // blank, cut stays w and the line takes w - 1 characters.
            for (size_t q = w - 1; q >= 1; --q)
                if (rest[q - 1] == ' ') {
                    cut = q;
                    break;
                }
            lines.emplace_back(rest.substr(0, cut - 1));
            rest.remove_prefix(cut);
        } else {
            // The remainder, even empty, becomes the last line, so the result has at least one
            // line.
            lines.emplace_back(rest);
            return lines;
        }
    }
}

int ThumbRow(int top, int lines, int height) {
    // span is last_top + 1, so top / span stays below 1 and the row falls in 1 .. height - 2: 30
    // lines, height 23, top 9 give floor(0.9 * 21) + 1 = 19.
    const int span = lines - height + 3;
    // span is 0 or less when the text has no more than height - 3 lines.
    if (span <= 0) return 1;
    return static_cast<int>(std::floor((static_cast<double>(top) / span) * (height - 2))) + 1;
}

void ShowTextWindow(int col, int row, int width, int height, std::string_view text, int fore,
                    int back) {
    // The limits let the window end on column 80 or row 25 exactly, since its last column is col +
    // width - 1.
    if (col + width > 81) too_big("TOO WIDE");
    if (row + height > 26) too_big("TOO HIGH");
    Window w{col, row, width, height, WrapText(text, width)};
    // Colour mode 0 ignores fore and back and uses 7 on 0.
    if (common::shared().ColorMode != 0) con::color_set(fore, back);
    else con::color_set(7, 0);
    w.frame();
    w.draw();
    // GetKey leaves its code in the shared KeyCode that key() reads; ESC ends the loop.
    do {
        GetKey();
    } while (w.key(common::shared().KeyCode));
}

std::string DocumentationText() {
    std::string text;
    // Items are joined with nothing between them, so line breaks come only from "^" markers or
    // from wrapping.
    for (const std::string& item : TextItems("DOCUMENTATION", kDocumentationItemCount))
        text += item;
    return text;
}

void ShowDocumentation() {
    const std::string text = DocumentationText();
    // Without colour mode the screen is neither recoloured nor cleared before the legend is
    // written.
    if (common::shared().ColorMode != 0) {
        con::color_set(15, 1);
        con::cls_screen();
    }
    common::PutText(25, 8, "[ ]   [ ]   [PG UP]   [PG DN]   [HOME]   [END]   [ESC] =  Quit");
    // Characters 24 and 25 fill the blanks of the legend's first two brackets, at columns 9 and
    // 15.
    common::PutText(25, 9, std::string(1, static_cast<char>(24)));
    common::PutText(25, 15, std::string(1, static_cast<char>(25)));
    // The window covers columns 3 to 78 and rows 2 to 24, which leaves row 25 for the legend.
    ShowTextWindow(3, 2, 76, 23, text, 15, 1);
}

}  // namespace brimlet
