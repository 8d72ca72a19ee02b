// The six-panel monitor screen: the panels' rows and scroll bars, the colours of highlighted
// lines, the scroll keys of the active panel, TAB and the shared offset.
#include "monitor/monitor_screen.h"

#include <array>
#include <vector>

#include "monitor/panel_frame.h"
#include "monitor/state.h"
#include "monitor_fixture.h"

namespace monitor_test {
namespace {

using monitor::state;

// The screen as it was before a key was given.
struct Shot {
    std::array<std::string, 26> rows;
    std::array<std::array<int, 81>, 26> fg{};
};

class MonitorScreenTest : public MonitorTest {
protected:
    // Fills panel p's history with `count` lines "L<n>"; line n gets code codes(n).
    static void fill(int p, int count, int (*code)(int) = nullptr) {
        for (int n = 1; n <= count; ++n) {
            state().HistoryLines[p][n] = "L" + std::to_string(n);
            state().HistoryFlags[p][n] = code ? code(n) : 0;
        }
    }
    // The monitor screen over the frame with `keys`, then ESC; a shot before every key.
    void show(const std::string& keys) {
        shots_.clear();
        h().on_key([this](size_t) { shots_.push_back(shot()); });
        ASSERT_EQ(run(keys + "{ESC}",
                      [] {
                          con::color_set(15, 1);
                          con::cls_screen();
                          monitor::DrawPanelFrame();
                          monitor::MonitorScreen(26, 13);
                      }),
                  0);
    }
    Shot shot() {
        Shot s;
        for (int r = 1; r <= 25; ++r) {
            s.rows[r] = h().row_bytes(r);
            for (int c = 1; c <= 80; ++c) s.fg[r][c] = h().fg(r, c);
        }
        return s;
    }
    // Visible row e of panel 1 (rows 2-12, columns 3-26) in shot k, trailing blanks dropped.
    std::string row_of(size_t k, int e, int first_row = 1, int first_col = 2) const {
        std::string t = shots_.at(k).rows[first_row + e].substr(first_col, 24);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // The bar row (1-11) that holds the thumb in shot k, 0 when none.
    int thumb(size_t k, int first_row = 1, int bar_col = 27) const {
        int found = 0;
        for (int e = 1; e <= 11; ++e) {
            const auto c = static_cast<uint8_t>(shots_.at(k).rows[first_row + e][bar_col - 1]);
            if (c == 219) found = e;
            else EXPECT_EQ(c, 176) << "row " << e;
        }
        return found;
    }
    std::vector<Shot> shots_;
};

TEST_F(MonitorScreenTest, AnEmptyHistoryCannotBeScrolled) {
    show("{DOWN}{PGDN}{END}");
    for (size_t k = 0; k < 4; ++k) {
        for (int e = 1; e <= 11; ++e) EXPECT_EQ(row_of(k, e), "") << k;
        EXPECT_EQ(thumb(k), 1) << k;
    }
    EXPECT_EQ(shots_[0].rows[1].substr(10, 6), "ACTIVE");
}

TEST_F(MonitorScreenTest, ShortHistoriesAndTheirThumbs) {
    fill(1, 11);
    fill(2, 12);
    // Panel 1: 11 lines, Down does nothing. Panel 2 (TAB): offsets 0 and 1 only.
    show("{DOWN}{TAB}{DOWN}{DOWN}{UP}");
    EXPECT_EQ(row_of(1, 1), "L1");
    EXPECT_EQ(row_of(1, 11), "L11");
    EXPECT_EQ(thumb(1), 1);
    auto panel2 = [&](size_t k, int e) { return row_of(k, e, 1, 28); };
    EXPECT_EQ(panel2(2, 1), "L1");
    EXPECT_EQ(thumb(2, 1, 53), 1);
    EXPECT_EQ(panel2(3, 1), "L2");
    EXPECT_EQ(panel2(3, 11), "L12");
    EXPECT_EQ(thumb(3, 1, 53), 6);
    EXPECT_EQ(panel2(4, 1), "L2");  // Down at the last page does nothing
    EXPECT_EQ(panel2(5, 1), "L1");
}

TEST_F(MonitorScreenTest, ALongHistoryScrolledByPage) {
    fill(1, 596);  // a full history after it moved up
    show("{END}{PGUP}{HOME}{PGDN}");
    EXPECT_EQ(row_of(1, 1), "L586");
    EXPECT_EQ(row_of(1, 11), "L596");
    EXPECT_EQ(thumb(1), 11);
    EXPECT_EQ(row_of(2, 1), "L575");
    EXPECT_EQ(row_of(2, 11), "L585");
    EXPECT_EQ(thumb(2), 11);  // 574 x 11 / 586 gives 10
    EXPECT_EQ(row_of(3, 1), "L1");
    EXPECT_EQ(thumb(3), 1);
    EXPECT_EQ(row_of(4, 1), "L12");
}

TEST_F(MonitorScreenTest, The299thPairIsShownThenTheHistoryMovesUp) {
    fill(1, 596);
    state().WindowPaths[1] = folder(1);
    ring(1, "NEW", "1.00", 1);
    show("{WAIT 0.5}{PGUP}");
    // The change brings the panel to its newest page: lines 588-598, the thumb on row 11.
    EXPECT_EQ(row_of(0, 1), "L588");
    EXPECT_EQ(row_of(0, 10).substr(0, 3), "NEW");
    EXPECT_EQ(row_of(0, 11).substr(0, 4), "1.00");
    EXPECT_EQ(thumb(0), 11);
    // The next poll drops the oldest pair; PgUp goes back from 587 to 576: lines 579-589.
    EXPECT_EQ(row_of(1, 1), "L579");
    EXPECT_EQ(row_of(1, 11), "L589");
    EXPECT_EQ(thumb(1), 11);
}

TEST_F(MonitorScreenTest, HighlightedLinesHaveTheirColours) {
    fill(1, 4, [](int n) { return n == 2 ? 1 : n == 3 ? 2 : n == 4 ? 7 : 0; });
    show("");
    const Shot& s = shots_.at(0);
    EXPECT_EQ(s.fg[2][3], 15);
    EXPECT_EQ(s.fg[3][3], 14);
    EXPECT_EQ(s.fg[4][3], 11);
    EXPECT_EQ(s.fg[5][3], 15);
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(s.fg[row][27], 15);
}

TEST_F(MonitorScreenTest, TabAndNineMoveTheMarkRound) {
    const int mark_rows[] = {0, 1, 1, 1, 13, 13, 13};
    const int mark_cols[] = {0, 11, 37, 63, 11, 37, 63};
    show("{TAB}{TAB}9{TAB}{TAB}{TAB}");
    for (size_t k = 0; k <= 6; ++k) {
        const int active = static_cast<int>(k % 6) + 1;
        int marks = 0;
        for (int p = 1; p <= 6; ++p) {
            const std::string at = shots_[k].rows[mark_rows[p]].substr(mark_cols[p] - 1, 6);
            if (at == "ACTIVE") {
                ++marks;
                EXPECT_EQ(p, active) << k;
            } else {
                EXPECT_EQ(at, std::string(6, static_cast<char>(205))) << k << " " << p;
            }
        }
        EXPECT_EQ(marks, 1) << k;
    }
}

TEST_F(MonitorScreenTest, AnotherPanelsChangeMovesTheSharedOffset) {
    fill(1, 20);
    fill(2, 298);
    state().WindowPaths[2] = folder(2);
    state().LastCounters[2] = 1;
    state().LastCounters[1] = 1;
    ring(1, "SAME", "COUNTER", 1);
    ring(2, "NEW", "ITEM", 2);
    show("{WAIT 0.5}{HOME}");
    // Panel 2 shows its lines 290-300; panel 1 is drawn at offset 289: blank, no thumb.
    EXPECT_EQ(row_of(0, 1, 1, 28), "L290");
    EXPECT_EQ(row_of(0, 11, 1, 28).substr(0, 4), "ITEM");
    for (int e = 1; e <= 11; ++e) EXPECT_EQ(row_of(0, e), "") << e;
    EXPECT_EQ(thumb(0), 0);
    EXPECT_EQ(row_of(1, 1), "L1");  // HOME brings it back
    EXPECT_EQ(thumb(1), 1);
}

}  // namespace
}  // namespace monitor_test
