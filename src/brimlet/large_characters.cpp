/*
 * Builds the rows of display modes 0-2 and runs their loop. LargeCharacterRows turns the pole
 * lines and totals into rows, and LargeTotalField sizes each amount. FollowLargeCharacters opens
 * the pole file and polls it through a PoleFollower, giving each pass st.LastCounter to tell a new
 * pair from one already drawn. It redraws the screen on each change, and after a redraw that
 * showed totals it marks them as shown in the file.
 */
#include "brimlet/large_characters.h"

#include "brimlet/money.h"
#include "brimlet/pole_follower.h"
#include "brimlet/pole_open.h"
#include "brimlet/state.h"
#include "console/files.h"

namespace brimlet {

namespace {
constexpr size_t kTotalWidth = 13;
constexpr size_t kPoleLineWidth = 20;
}  // namespace

std::string LargeTotalField(const std::string& text) {
    // Example: a 15-character text keeps its first 13 characters; "12.30" (5 characters) gets 8
    // blanks in front of it.
    if (text.size() >= kTotalWidth) return text.substr(0, kTotalWidth);
    return std::string(kTotalWidth - text.size(), ' ') + text;
}

std::vector<std::string> LargeCharacterRows(int display_mode, const common::PoleLines& lines,
                                            const common::PoleTotals& t) {
    std::vector<std::string> rows;
    // Mode 1 moves the pole lines one row down; every other mode starts them on the top row.
    if (display_mode == 1) rows.emplace_back();
    rows.push_back(lines.PoleLine1);
    rows.push_back(lines.PoleLine2);
    if (t.ShowTotals == common::pole::kShowTotalsOn) {
        // The rule row of 20 characters 196 stands between the item lines and the totals.
        rows.emplace_back(kPoleLineWidth, static_cast<char>(196));
        rows.push_back(LargeTotalField(FormatMoney(t.DecimalMode, t.NetAmount)) + " NET");
        rows.push_back(LargeTotalField(FormatMoney(t.DecimalMode, t.TaxAmount)) + " TAX");
        rows.push_back(LargeTotalField(FormatMoney(t.DecimalMode, t.TotalAmount)) + " TTL");
    }
    return rows;
}

std::string PoleFaceFile(const std::string& system_root, int font_flag) {
    return system_root + (font_flag != 0 ? "\\Fonts\\LUCON.TTF" : "\\Fonts\\cour.TTF");
}

void FollowLargeCharacters(LargeCharacterScreen& screen, const std::function<void()>& setup_again) {
    // When the pole file does not open, the mode ends here, before any follower is made.
    if (!OpenPoleFile(setup_again)) return;
    PoleFollower pole(PolePath(), TotalsRead::AfterChange);
    State& st = state();
    do {
        PoleRead read;
        const PoleStep step = pole.Pass(st.LastCounter, read);
        // A failed pass ends the mode, reported by the read's error number.
        if (step == PoleStep::Failed) return PoleFileFailed(read.error);
        // continue jumps to the while test, so a pass without news still waits in PassWait and can
        // still end on ESC.
        if (step == PoleStep::NoChange) continue;
        screen.redraw(LargeCharacterRows(st.DisplayMode, read.lines, read.totals));
        // Totals are marked shown only after a redraw that drew them; when the marking fails the
        // mode ends at once.
        if (read.totals.ShowTotals == common::pole::kShowTotalsOn &&
            !MarkTotalsShown(pole, read.totals_bytes))
            return;
    } while (!PassEndsTheMode(pole.PassWait()));
    con::file_close_all();
}

}  // namespace brimlet
