// The page editor's screen: row 1 (the page's header or slip number), the key legend, the
// table of lines with its scroll bar, and the side windows.
#include <cmath>
#include <string>

#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/console.h"
#include "receive/page_editor.h"
#include "receive/state.h"

namespace receive {

namespace {

// PageLineText cuts longer text to this width, so the scroll bar in column 78 is never
// overwritten.
constexpr int kLineWidth = 53;  // columns 25-77
constexpr int kBarColumn = 78;

// The cast keeps the byte's bit pattern for values above 127, even where char is signed.
std::string Glyph(uint8_t ch, size_t count = 1) {
    return std::string(count, static_cast<char>(ch));
}

// Runs of 14, 9 and 24 fill bytes between junctions match the stock, pieces and description
// columns. The rule is 50 characters wide; row 2 uses junction 209 and row 23 uses 207.
std::string Rule(uint8_t junction) {
    return Glyph(junction) + Glyph(205, 14) + Glyph(junction) + Glyph(205, 9) + Glyph(junction) +
           Glyph(205, 24);
}

// Both masks are built once, on the first call, and are 53 characters long, the same as
// kLineWidth. The one without decimals has four blanks in place of ".###", so the column keeps its
// width when a whole count shows no fraction.
const std::string& LineMask(bool decimals) {
    static const std::string with = [] {
        const std::string bar = Glyph(179);
        return "##" + bar + "##############" + bar + "#####.###" + bar + "\\" +
               std::string(23, ' ') + "\\";
    }();
    static const std::string without = [] {
        const std::string bar = Glyph(179);
        return "##" + bar + "##############" + bar + "#####    " + bar + "\\" +
               std::string(23, ' ') + "\\";
    }();
    return decimals ? with : without;
}

void DrawRowOne() {
    const auto& st = state();
    // A leading blank of the number text is dropped, so the slip number follows "#" directly.
    if (state().InventoryMode) {
        std::string number = con::number_text(st.CurrentPage);
        if (!number.empty() && number[0] == ' ') number.erase(0, 1);
        common::PutClippedText(1, 32, "Count Slip #" + number);
        return;
    }
    common::PutClippedText(1, 1, " Vendor: " + st.HeaderFields[1]);
    common::PutClippedText(1, 50, "Invoice#: " + st.HeaderFields[2]);
    common::PutClippedText(1, 72, "Page:" + st.HeaderFields[3]);
}

// The whole legend is written first, then partly blanked. View mode blanks the first 67 columns
// and leaves only [ESC] Cancel. Inventory mode blanks the 25-column [TAB] item, which ActOnKey
// refuses there.
void DrawLegend() {
    common::PutClippedText(25, 1,
                           "[TAB] Change page name.  [F1] Stock table.  [F3] Save page to file. "
                           "[ESC] Cancel");
    if (!PageEditable()) common::PutClippedText(25, 1, std::string(67, ' '));
    else if (state().InventoryMode) common::PutClippedText(25, 1, std::string(25, ' '));
}

void DrawTable() {
    common::DrawShadowWindow(23, 2, 57, 22, 1, 0);
    common::PutClippedText(2, 27, Rule(209));
    common::PutClippedText(3, 27,
                           Glyph(179) + " STOCK NUMBER " + Glyph(179) + "  PIECES " + Glyph(179) +
                               "     DESCRIPTION        ");
    common::PutClippedText(4, 24,
                           Glyph(199) + Glyph(196, 2) + Glyph(197) + Glyph(196, 14) + Glyph(197) +
                               Glyph(196, 9) + Glyph(197) + Glyph(196, 25) + Glyph(182));
    const std::string empty = Glyph(179) + std::string(14, ' ') + Glyph(179) + std::string(9, ' ') +
                              Glyph(179) + std::string(24, ' ');
    // All 18 line rows are blanked, so no text from an earlier screen stays until DrawPageLines
    // fills them.
    for (int row = kFirstLineRow; row < kFirstLineRow + kWindowRows; ++row)
        common::PutClippedText(row, 27, empty);
    common::PutClippedText(23, 27, Rule(207));
}

void DrawSideWindows() {
    // The [*] and [.] hints belong to the entry fields, so they appear only in edit mode. The [F4]
    // window appears in both modes.
    if (PageEditable()) {
        common::DrawShadowWindow(2, 2, 19, 11, 6, 0);
        common::PutClippedText(3, 5, "Press [*] to");
        common::PutClippedText(4, 5, "enter vendor");
        common::PutClippedText(5, 5, "stock number.");
        common::DrawShadowWindow(2, 14, 19, 4, 5, 0);
        common::PutClippedText(15, 4, " Press [.] to");
        common::PutClippedText(16, 4, "enter decimals");
    }
    common::DrawShadowWindow(2, 19, 19, 5, 1, 0);
    common::PutClippedText(20, 4, "Press [F4] for");
    common::PutClippedText(21, 4, "total pieces.");
}

}  // namespace

PageEditorState& page_editor() {
    static PageEditorState s;
    return s;
}

namespace {
// Program state: the page editor as at program start.
[[maybe_unused]] const bool kStateRegistered =
    con::register_state(con::StateGroup::Program, [] { page_editor() = {}; });
}  // namespace

bool PageEditable() { return state().MenuChoice == 3; }

// The lines are not drawn here; each caller follows with DrawPageLines.
void DrawPageScreen() {
    common::ClearScreenIn(0, 7);
    DrawRowOne();
    DrawLegend();
    DrawTable();
    DrawSideWindows();
}

std::string PageLineText(int line) {
    const auto& st = state();
    // Pieces are kept in thousandths. For example, 2500 shows as 2.500 with the decimal mask, and
    // 3000 shows as 3 with the whole mask.
    const int pieces = st.LinePieces[size_t(line)];
    std::string text = con::format_using(
        LineMask(pieces % 1000 != 0),
        {line, st.LineStock[size_t(line)], pieces / 1000.0, st.LineText[size_t(line)]});
    // A number too wide for its column makes the line longer; the scroll bar and the frame
    // keep their columns.
    if (text.size() > size_t(kLineWidth)) text.resize(size_t(kLineWidth));
    return text;
}

int PageThumbRow(int current_line) {
    return static_cast<int>(std::nearbyint((current_line - 1) / 60.0 * 17)) + 1;
}

void DrawPageLines() {
    const auto& ed = page_editor();
    common::SetNormalColours();
    const int thumb = PageThumbRow(ed.CurrentLine());
    for (int i = 1; i <= kWindowRows; ++i) {
        const int row = i + kFirstLineRow - 1;
        common::PutClippedText(row, 25, PageLineText(i + ed.TopLine - 1));
        common::PutClippedText(row, kBarColumn, Glyph(i == thumb ? 219 : 176));
    }
}

}  // namespace receive
