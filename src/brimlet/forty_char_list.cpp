/*
 * Fixes how many text rows the 40-character list gets from the face and display mode, and keeps a
 * scrolling list of rows. It then follows the pole file: each pass that brings a change pushes the
 * two pole lines as one row and rewrites every list row. A new sale clears both the list and the
 * screen first. Totals go on the last screen row. The loop ends on a failed pass, when
 * ShowTotalsWhenAsked says so, or when a pass wait ends the mode.
 */
#include "brimlet/forty_char_list.h"

#include <utility>

#include "brimlet/list_rows.h"
#include "brimlet/pole_follower.h"
#include "brimlet/pole_open.h"
#include "brimlet/state.h"
#include "console/files.h"

namespace brimlet {

int ScreenRows(int font_flag, int display_mode) {
    const bool courier = font_flag == 0;
    // Display mode 4 gets 14 rows with Courier and 16 with the other face. Every other mode gets
    // 18 or 21.
    if (display_mode == 4) return courier ? 14 : 16;
    return courier ? 18 : 21;
}

int ListFacePixels(int font_flag) { return font_flag == 0 ? 32 : 28; }

void FortyCharList::push(const std::string& row) {
    // Each swap moves entry i+1 down to i, so the old entry 0 ends up at N, where it is
    // overwritten by the new row. Only entries 1 to N are shown, so the oldest shown row drops
    // into the hidden entry 0.
    for (int i = 0; i < N; ++i)
        std::swap(ListLines[static_cast<size_t>(i)], ListLines[static_cast<size_t>(i) + 1]);
    ListLines[static_cast<size_t>(N)] = row;
}

std::string FortyCharList::row_text(int j) const {
    std::string text = ListLines[static_cast<size_t>(j)];
    // The row is padded with blanks or cut to exactly 40 characters, so a shorter row overwrites
    // all of an older, longer one.
    text.resize(40, ' ');
    return text;
}

void FollowFortyCharList(FortyCharScreen& screen, int rows) {
    // The list takes two rows fewer than the screen, and the last screen row is kept for the
    // totals.
    FortyCharList list(rows - 2);
    // If the pole file cannot be opened, the function returns before the screen is reset.
    if (!OpenPoleFile()) return;
    screen.reset(rows);
    PoleFollower pole(PolePath(), TotalsRead::EveryPass);
    const auto show_totals = [&](const common::PoleTotals& t) {
        screen.write_row(rows, ListTotalsRow(t));
    };
    do {
        PoleRead read;
        const PoleStep step = pole.Pass(state().LastCounter, read);
        if (step == PoleStep::Failed) return PoleFileFailed(read.error);
        if (step == PoleStep::Changed) {
            if (StartsNewSale(read.lines.PoleLine1)) {
                list.reset();
                screen.reset(rows);
            }
            list.push(read.lines.PoleLine1 + read.lines.PoleLine2);
            for (int j = 1; j <= list.N; ++j) screen.write_row(j, list.row_text(j));
        }
        if (!ShowTotalsWhenAsked(pole, read, show_totals)) return;
    } while (!PassEndsTheMode(pole.PassWait()));
    // Files are closed only when the mode ends normally; the failure and totals exits return
    // before this line.
    con::file_close_all();
}

}  // namespace brimlet
