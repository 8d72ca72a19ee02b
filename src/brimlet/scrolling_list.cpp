/*
 * Runs display mode 3. Each pass asks the follower for new lines, adds the pair at the bottom of
 * the scroll rows and, when record 4 asks, draws the totals below the rule. The key wait between
 * passes ends on the follower's news or ESC.
 */
#include "brimlet/scrolling_list.h"

#include <string>

#include "brimlet/list_rows.h"
#include "brimlet/pole_follower.h"
#include "brimlet/pole_open.h"
#include "brimlet/state.h"
#include "console/files.h"
#include "console/screen.h"

namespace brimlet {

namespace {

constexpr int kColumns = 40, kListBottom = 23, kRuleRow = 24, kTotalsRow = 25;

void add_pair(const common::PoleLines& lines) {
    // The print at the last column of the bottom view row moves the list up before row 23 gets the
    // new pair.
    con::locate_cursor(kListBottom, kColumns);
    con::print_text("", true);
    if (StartsNewSale(lines.PoleLine1)) ResetScrollingList();
    con::locate_cursor(kListBottom, 1);
    con::print_raw(lines.PoleLine1 + lines.PoleLine2);
}

void show_totals(const common::PoleTotals& totals) {
    // The view is lifted to reach row 25, which lies outside the scroll rows, then set back to
    // 1-23 so that later pairs scroll only the list.
    con::view_print();
    con::locate_cursor(kTotalsRow, 1);
    con::print_raw(ListTotalsRow(totals));
    con::view_print(1, kListBottom);
}

// One pass after the key: false when the pole file failed (already shown).
bool follow_pass(PoleFollower& pole) {
    PoleRead read;
    // On Changed, Pass sets LastCounter, so the next pass compares against the pair just shown.
    const PoleStep step = pole.Pass(state().LastCounter, read);
    if (step == PoleStep::Failed) return PoleFileFailed(read.error), false;
    if (step == PoleStep::Changed) add_pair(read.lines);
    return ShowTotalsWhenAsked(pole, read, show_totals);
}

}  // namespace

void ResetScrollingList() {
    con::Screen& screen = con::screen();
    screen.width_set(kColumns, 25);
    screen.view_print();
    con::color_set(15, 1);
    con::cls_screen();
    con::locate_cursor(kRuleRow, 1);
    con::print_text(std::string(kColumns, static_cast<char>(205)));
    con::locate_cursor(kTotalsRow, 1);
    con::print_text("NT           TX           TT           ");
    con::view_print(1, kListBottom);
}

void ScrollingListMode() {
    if (!OpenPoleFile()) return;
    ResetScrollingList();
    PoleFollower pole(PolePath(), TotalsRead::EveryPass);
    do {
        if (!follow_pass(pole)) return;
    } while (!PassEndsTheMode(pole.PassWait()));
    con::file_close_all();
}

}  // namespace brimlet
