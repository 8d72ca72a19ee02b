// The count-slip map: all 910 count slips as one cell each, coloured by whether the slip is
// entered; the arrows move a cursor over them and [ENTER] loads the slip into the editor.
#include <string>

#include "common/datafile.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/windows.h"
#include "common/screen_text.h"
#include "console/console.h"
#include "receive/count_slip_map.h"
#include "receive/page_file.h"

namespace receive {

namespace {

// With 910 slips this gives 13 rows of 70 cells.
constexpr int kSlipsPerRow = 70;
constexpr uint8_t kBlock = 219;

// Slip 1 sits at row 6 column 5, slip 71 at row 7 column 5 and slip 910 at row 18 column 74.
int SlipRow(int slip) { return (slip - 1) / kSlipsPerRow + 6; }
int SlipColumn(int slip) { return (slip - 1) % kSlipsPerRow + 5; }

void PutGlyph(int row, int col, uint8_t ch) {
    common::PutClippedText(row, col, std::string(1, static_cast<char>(ch)));
}

// The cell of a slip in its normal look.
void DrawSlipCell(int slip) {
    const int mono = common::shared().MonoForeground;
    const bool entered = state().SlipEntered[size_t(slip)] != 0;
    // Colour look: colour 5 for an entered slip, 3 for one not entered. Monochrome: foreground
    // MonoForeground for entered, 0 otherwise, on background 0.
    common::SetLook({entered ? 5 : 3, 1}, {entered ? mono : 0, 0});
    PutGlyph(SlipRow(slip), SlipColumn(slip), kBlock);
}

void DrawSlipCursor(int slip) {
    const int mono = common::shared().MonoForeground;
    const bool entered = state().SlipEntered[size_t(slip)] != 0;
    // In monochrome the cursor reverses the cell's look: an entered slip takes MonoForeground as
    // background, one not entered takes it as foreground.
    common::SetLook({entered ? 13 : 11, 1}, {entered ? 0 : mono, entered ? mono : 0});
    // Without colour, an 'X' marks the cursor so it differs from a plain cell.
    PutGlyph(SlipRow(slip), SlipColumn(slip), common::ColourLook() ? kBlock : 'X');
    common::SetNormalColours();
    con::locate_cursor(22, 41);
    // The slip number is printed right-aligned in four places at row 22, column 41, over the "Page
    // 1" placed by DrawMapScreen.
    con::print_text(con::format_using("####", double(slip)));
}

void DrawMapScreen() {
    const auto& sh = common::shared();
    common::ClearScreenIn(15, 7);

    common::DrawShadowWindow(3, 1, 75, 3, 1, 0);
    common::PutText(2, 9, "Press arrows to scan through pages. Press [ENTER] to go to page.");
    common::DrawShadowWindow(2, 5, 76, 15, 1, 0);
    common::DrawShadowWindow(32, 21, 17, 3, 1, 0);
    common::PutText(22, 36, "Page    1");
    common::DrawShadowWindow(3, 21, 22, 4, 1, 0);
    common::PutText(22, 8, "= Not entered.");
    common::PutText(23, 8, "= Entered.");
    if (common::ColourLook()) {
        con::color_set(3);
        PutGlyph(22, 6, kBlock);
        con::color_set(5);
        PutGlyph(23, 6, kBlock);
    } else {
        // The monochrome legend draws only the entered sample.
        con::color_set(sh.MonoForeground, 0);
        PutGlyph(23, 6, kBlock);
    }
    common::DrawShadowWindow(56, 21, 22, 4, 1, 0);
    common::PutText(22, 62, "Press [ESC]");
    common::PutText(23, 63, "to cancel.");

    for (int slip = 1; slip <= kCountSlips; ++slip) DrawSlipCell(slip);
}

}  // namespace

int MoveSlipCursor(int slip, int key_code) {
    switch (key_code) {
        case common::keycode::Up:
            slip -= kSlipsPerRow;
            // Up from slip 5 gives -65, then 845: row 18, the same column 9.
            if (slip < 1) slip += kCountSlips;
            break;
        case common::keycode::Down:
            slip += kSlipsPerRow;
            // Down from slip 905 gives 975, then 65: row 6, the same column.
            if (slip > kCountSlips) slip -= kCountSlips;
            break;
        case common::keycode::Left:
            if (--slip == 0) slip = kCountSlips;
            break;
        case common::keycode::Right:
            if (++slip == kCountSlips + 1) slip = 1;
            break;
        default: break;
    }
    return slip;
}

Step CountSlipMap() {
    auto& st = state();
    auto& sh = common::shared();
    DrawMapScreen();
    // A cursor outside 1-910, as on first use, starts at slip 1.
    if (st.SlipCursor < 1 || st.SlipCursor > kCountSlips) st.SlipCursor = 1;
    for (;;) {
        DrawSlipCursor(st.SlipCursor);
        common::GetKeyPolling(0);
        if (sh.KeyCode == common::keycode::Esc) return Step::FileStatus;
        if (sh.KeyCode == common::keycode::Enter) return Step::LoadCountSlip;
        // The old cell is redrawn in its normal look before moving; a key that is no arrow leaves
        // the cursor where it was and it is drawn again.
        DrawSlipCell(st.SlipCursor);
        st.SlipCursor = MoveSlipCursor(st.SlipCursor, sh.KeyCode);
    }
}

Step LoadCountSlip() {
    auto& st = state();
    // The chosen slip number becomes the current page.
    st.CurrentPage = st.SlipCursor;
    // After the disk-error dialog's choices 1 and 2 the table may still be closed: the
    // lines then load without descriptions.
    const bool table_open = common::OpenStockTable();

    // NoCreate opens the page file without creating it when it is missing.
    common::OpenDataFile(1, kPageRecordBytes, 1, st.PageExtension, "", con::Create::NoCreate);
    LoadPageLines(CountSlipRecord(st.CurrentPage), table_open);
    return Step::EditorCommon;
}

}  // namespace receive
