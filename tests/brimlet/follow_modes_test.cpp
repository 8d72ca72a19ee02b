// The pixel display modes' following of POLE.DAT, over recording screens in place of the
// surfaces: what each redraw or row write would draw, and what is written back to the file.
#include <map>

#include "brimlet/forty_char_list.h"
#include "brimlet/large_characters.h"
#include "brimlet/state.h"
#include "brimlet_fixture.h"
#include "common/shared.h"

namespace brimlet_test {
namespace {

using testing_support::pole_lines;
using testing_support::pole_totals;

// Keeps the rows of every redraw instead of drawing them, so the tests can count redraws and
// compare their rows.
struct RecordingLarge : brimlet::LargeCharacterScreen {
    std::vector<std::vector<std::string>> redraws;
    void redraw(const std::vector<std::string>& rows) override { redraws.push_back(rows); }
};

// Keeps what each row would show. reset(r) empties the map, puts "rule" on row r - 1 and the blank
// labels on row r. With ScreenRows(0, 4) = 14 that is the rule on 13 and the labels on 14, which
// the forty-character test expects.
struct RecordingForty : brimlet::FortyCharScreen {
    int resets = 0;
    std::map<int, std::string> rows;  // what each row shows now
    void reset(int r) override {
        ++resets;
        rows.clear();
        rows[r - 1] = "rule";
        rows[r] = brimlet::kFortyBlankLabels;
    }
    void write_row(int row, const std::string& text) override { rows[row] = text; }
};

class FollowModesTest : public BrimletTest {
protected:
    // The followers read POLE.DAT under this data path, which is the file ring() writes through
    // reg().
    FollowModesTest() { common::shared().DataPath = "REG\\"; }
    void ring(const std::string& line1, int counter,
              const std::optional<common::PoleTotals>& totals = std::nullopt) {
        testing_support::ring_pole_item(reg("POLE.DAT"), pole_lines(line1, "LINE 2", counter),
                                        totals);
    }
    // Pads with spaces or cuts to `width`. For example, "ITEM A" at 20 becomes its six letters
    // followed by 14 spaces.
    static std::string padded(const std::string& text, size_t width) {
        std::string t = text;
        t.resize(width, ' ');
        return t;
    }
};

TEST_F(FollowModesTest, LargeCharactersRedrawOnANewCounterOnly) {
    ring("NOTHING", 0, pole_totals(1, 2, 3, '1'));
    brimlet::state().DisplayMode = 1;
    RecordingLarge screen;
    size_t before_b = 0, before_c = 0;
    // Runs once per typed key. Index i counts the keys a, b and c in order, so each step changes
    // the file between two of them.
    h().on_key([&](size_t i) {
        if (i == 0) ring("ITEM A", 1, pole_totals(1259, 123, 1382, '1'));
        if (i == 1) {
            // Totals changed alone: nothing happens until the next counter.
            std::string file = read_file(reg("POLE.DAT"));
            // Bytes 60 to 79 hold the encoded totals. Rewriting only them leaves the counter at 1,
            // so the follower sees no new item.
            file.replace(60, 20, common::EncodePoleTotals(pole_totals(9, 9, 9, '1')));
            write_file(reg("POLE.DAT"), file);
            // Taken when the totals change: by then ITEM A has been drawn once. before_c, taken at
            // the next key, must still be 1, so the totals-only change drew nothing.
            before_b = screen.redraws.size();
        }
        if (i == 2) {
            before_c = screen.redraws.size();
            ring("ITEM B", 2, pole_totals(1, 1, 1, ' '));
        }
    });
    ASSERT_EQ(run("{WAIT 0.1}a{WAIT 0.1}b{WAIT 0.1}c{WAIT 0.1}{ESC}",
                  [&] { brimlet::FollowLargeCharacters(screen, {}); }),
              0);
    ASSERT_EQ(screen.redraws.size(), 2u);  // nothing for counter 0 nor for the totals alone
    EXPECT_EQ(before_b, 1u);
    EXPECT_EQ(before_c, 1u);
    const std::vector<std::string>& a = screen.redraws[0];
    // The NET row is 12.59 from 1259 cents, right-aligned in 13 characters and followed by " NET".
    ASSERT_EQ(a.size(), 7u);  // mode 1: empty row, two lines, rule, three totals
    EXPECT_EQ(a[1], padded("ITEM A", 20));
    EXPECT_EQ(a[4], "        12.59 NET");
    // ITEM B's show-totals flag is ' ', so mode 1 draws only the empty row and the two lines.
    EXPECT_EQ(screen.redraws[1],
              (std::vector<std::string>{"", padded("ITEM B", 20), padded("LINE 2", 20)}));
    // Byte 74 is the show-totals flag. It must be blank when the run ends.
    EXPECT_EQ(read_file(reg("POLE.DAT"))[74], ' ');
}

TEST_F(FollowModesTest, LargeCharactersKeepTotalsTheRegisterWroteMeanwhile) {
    brimlet::state().DisplayMode = 2;
    ring("ITEM A", 5, pole_totals(1259, 123, 1382, '1'));
    // The next sale's totals arrive while the first redraw is drawn.
    struct Rewriting : RecordingLarge {
        std::function<void()> meanwhile;
        void redraw(const std::vector<std::string>& rows) override {
            RecordingLarge::redraw(rows);
            if (meanwhile) std::exchange(meanwhile, nullptr)();
        }
    } rewriting;
    rewriting.meanwhile = [&] {
        std::string file = read_file(reg("POLE.DAT"));
        file.replace(60, 20, common::EncodePoleTotals(pole_totals(500, 35, 535, '1')));
        write_file(reg("POLE.DAT"), file);
    };
    ASSERT_EQ(run("{WAIT 0.1}{ESC}", [&] { brimlet::FollowLargeCharacters(rewriting, {}); }), 0);
    // The totals the register wrote mid-redraw, 500/35/535, must still be in the file after the
    // follower is done.
    const common::PoleTotals kept = common::DecodePoleTotals(read_file(reg("POLE.DAT")).substr(60));
    EXPECT_EQ(kept, pole_totals(500, 35, 535, '1'));
    ASSERT_EQ(rewriting.redraws.size(), 1u);
    // Mode 2 has no leading empty row, so row 2 is the rule after the two lines.
    EXPECT_EQ(rewriting.redraws[0][2], std::string(20, static_cast<char>(196)));
}

TEST_F(FollowModesTest, TheFortyCharacterListInModeFourCourier) {
    ring("ITEM A", 3);
    RecordingForty screen;
    // Fourteen rows: the list's 12 pairs on rows 1 to 12, the rule on 13 and the totals labels on
    // 14.
    const int rows = brimlet::ScreenRows(0, 4);
    std::map<int, std::string> first, after_b;
    // After the first key, ITEM B brings totals whose flag is '1'. After the second, "  WELCOME"
    // is rung up, an upper-case greeting that starts a new sale.
    h().on_key([&](size_t i) {
        if (i == 0) {
            first = screen.rows;
            ring("ITEM B", 4, pole_totals(123456789, 5, -123456789, '1'));
        }
        if (i == 1) {
            after_b = screen.rows;
            ring("  WELCOME", 5);
        }
    });
    ASSERT_EQ(run("{WAIT 0.1}a{WAIT 0.1}b{WAIT 0.1}{ESC}",
                  [&] { brimlet::FollowFortyCharList(screen, rows); }),
              0);
    EXPECT_EQ(first.at(12), padded("ITEM A", 20) + padded("LINE 2", 20));
    EXPECT_EQ(first.at(11), std::string(40, ' '));
    EXPECT_EQ(first.at(13), "rule");
    EXPECT_EQ(first.at(14), brimlet::kFortyBlankLabels);
    EXPECT_EQ(after_b.at(11), padded("ITEM A", 20) + padded("LINE 2", 20));
    EXPECT_EQ(after_b.at(12), padded("ITEM B", 20) + padded("LINE 2", 20));
    // Worked example: 123456789 cents shows as 1234567.89, 5 cents as .05 with no leading zero.
    // -123456789 gives "-1234567.89", which is cut to the 10 characters its field holds.
    EXPECT_EQ(after_b.at(14), "NT 1234567.89 TX .05       TL -1234567.8");
    // The new sale: the list emptied, the labels again, its pair the only row.
    EXPECT_EQ(screen.resets, 2);
    EXPECT_EQ(screen.rows.at(12), padded("  WELCOME", 20) + padded("LINE 2", 20));
    EXPECT_EQ(screen.rows.at(11), std::string(40, ' '));
    EXPECT_EQ(screen.rows.at(14), brimlet::kFortyBlankLabels);
}

}  // namespace
}  // namespace brimlet_test
