// The poll of a panel's register: what a new counter appends to the panel's history, the
// stamps, the move-up of a full history, and the files that cannot be read.
#include "monitor/register_poll.h"

#include "common/shared.h"
#include "console/dospath.h"
#include "monitor/register_reads.h"
#include "monitor/state.h"
#include "monitor_fixture.h"

namespace monitor_test {
namespace {

using monitor::state;
using testing_support::pole_lines;

class TakePoleLinesTest : public MonitorTest {};

// Any counter other than the panel's last one appends a pair, whether lower (18 to 17) or wrapped
// past the 16-bit range (32767 to -32768); an equal one, zero included, appends nothing. The last
// counter is stored in every case.
TEST_F(TakePoleLinesTest, CountersThatAppendAndThoseThatDoNot) {
    struct Case {
        int last, counter;
        bool appended;
    };
    for (const Case& c : {Case{5, 5, false}, Case{18, 17, true}, Case{32767, -32768, true},
                          Case{0, 0, false}, Case{0, 4711, true}}) {
        // The state is cleared for each case, so every case starts from an empty history and its
        // own last counter.
        state() = {};
        state().LastCounters[2] = c.last;
        monitor::TakePoleLines(2, pole_lines("NEW LINE", "1.00", c.counter), "10:00:00");
        EXPECT_EQ(state().ChangedFlags[2], c.appended ? 1 : 0) << c.last << " " << c.counter;
        EXPECT_EQ(line(2, 1).empty(), !c.appended) << c.counter;
        EXPECT_EQ(state().LastCounters[2], c.counter);
    }
}

TEST_F(TakePoleLinesTest, PairsGoToTheNextPlacesWithTheirStampsAndCode) {
    monitor::TakePoleLines(1, pole_lines("SODA", "1.25", 1, 1), "09:05:30");
    monitor::TakePoleLines(1, pole_lines("COUPON", "-0.50", 2, 2), "23:59:59");
    EXPECT_EQ(line(1, 1), "SODA                 09h");
    EXPECT_EQ(line(1, 2), "1.25                 05m");
    EXPECT_EQ(line(1, 3), "COUPON               23h");
    EXPECT_EQ(line(1, 4), "-0.50                59m");
    EXPECT_EQ(line(1, 5), "");
    // The code given to pole_lines lands on both places of its pair: 1 on places 1 and 2, 2 on
    // place 3.
    EXPECT_EQ(state().HistoryFlags[1][1], 1);
    EXPECT_EQ(state().HistoryFlags[1][2], 1);
    EXPECT_EQ(state().HistoryFlags[1][3], 2);
    EXPECT_EQ(line(2, 1), "");  // other panels untouched
}

TEST_F(TakePoleLinesTest, OneClockReadingStampsBothLines) {
    // 09:59:59.9: the minute is that of the same reading, never the next hour's 00.
    h().clock().advance(59 * 60 + 59.9);
    // The time text is read once and handed in, so both stamps come from that one reading.
    monitor::TakePoleLines(1, pole_lines("A", "B", 1), con::time_text());
    EXPECT_EQ(line(1, 1).substr(21), "10h");
    EXPECT_EQ(line(1, 2).substr(21), "59m");
}

TEST_F(TakePoleLinesTest, ZeroBytesOfTheLinesAreKept) {
    common::PoleLines lines;
    lines.PoleLine1 = std::string(20, '\0');
    lines.PoleLine2 = std::string(20, '\0');
    lines.PoleCounter = 3;
    monitor::TakePoleLines(1, lines, "10:00:00");
    // The 20 NUL bytes stay in the line as they are; nothing is trimmed or cut at a NUL.
    EXPECT_EQ(line(1, 1), std::string(20, '\0') + " 10h");
}

TEST_F(TakePoleLinesTest, TheThreeHundredthChangeDropsTheOldestPair) {
    // 299 pairs take places 1-598, two places each. Only ITEM 2 carries code 1, so the codes show
    // whether they move with their lines.
    for (int c = 1; c <= 299; ++c)
        monitor::TakePoleLines(3, pole_lines("ITEM " + std::to_string(c), "", c, c == 2 ? 1 : 0),
                               "10:00:00");
    ASSERT_EQ(monitor::LastHistoryPlace(3), 598);
    // The 300th pair has no room, so the history moves up by one pair: ITEM 1 goes, ITEM 2 moves
    // to place 1, ITEM 300 goes to place 597, and the last place stays 598.
    monitor::TakePoleLines(3, pole_lines("ITEM 300", "", 300), "10:00:00");
    EXPECT_EQ(monitor::LastHistoryPlace(3), 598);
    EXPECT_EQ(line(3, 1).substr(0, 5), "ITEM ");
    // The blanks after "ITEM 2" tell it apart from ITEM 20 through ITEM 29.
    EXPECT_EQ(line(3, 1).substr(0, 8), "ITEM 2  ");
    EXPECT_EQ(state().HistoryFlags[3][1], 1);  // codes move with their lines
    EXPECT_EQ(state().HistoryFlags[3][2], 1);
    EXPECT_EQ(state().HistoryFlags[3][3], 0);
    EXPECT_EQ(line(3, 597).substr(0, 8), "ITEM 300");
    EXPECT_EQ(line(3, 599), "");
    EXPECT_EQ(line(3, 600), "");
}

// Polls through the reads of the pass, as the polling key reader makes them.
class PollRegisterTest : public MonitorTest {
protected:
    // One pass: the reads, then the polls of panels 1-6; later passes come 0.2 s later.
    void pass() {
        // The reads come before the polls, so each poll works from this pass's read.
        h().run([] {
            monitor::ReadPanelPoles();
            for (int p = 1; p <= 6; ++p) monitor::PollRegister(p);
        });
        h().clock().advance(0.2);
    }
};

TEST_F(PollRegisterTest, ANewCounterInTheFileIsAppendedOnce) {
    follow_all();
    ring(1, "SODA 12 OZ", "1.25", 7);
    pass();
    // The second pass sees the same counter 7, so nothing more is appended and the changed flag
    // drops back to 0.
    pass();
    EXPECT_EQ(line(1, 1), "SODA 12 OZ           10h");
    EXPECT_EQ(line(1, 3), "");
    EXPECT_EQ(state().LastCounters[1], 7);
    EXPECT_EQ(state().ChangedFlags[1], 0);
    ring(1, "CHIPS", "2.00", 8);
    pass();
    EXPECT_EQ(line(1, 3), "CHIPS                10h");
    EXPECT_EQ(state().ChangedFlags[1], 1);
}

TEST_F(PollRegisterTest, PanelsFollowingOneRegisterEachTakeItsPair) {
    for (int p = 1; p <= 6; ++p) state().WindowPaths[p] = folder(2);
    state().LastCounters[4] = 9;
    ring(2, "ONE", "TWO", 9);
    pass();
    // The five panels whose last counter differs from 9 each take the pair. Panel 4 already had
    // counter 9, so it takes nothing.
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(line(p, 1).empty(), p == 4) << p;
}

TEST_F(PollRegisterTest, AMissingFileIsCreatedAndAppendsNothing) {
    follow_all();
    state().LastCounters[1] = 12;  // a pair was seen before the file went away
    pass();
    // A missing pole file is created empty. It is no error, and the counter seen before stays as
    // it was.
    EXPECT_TRUE(file_present(pole(1)));
    EXPECT_EQ(read_file(pole(1)), "");
    EXPECT_EQ(line(1, 1), "");
    EXPECT_EQ(state().LastCounters[1], 12);
    EXPECT_EQ(common::shared().ErrorFlag, 0);
}

TEST_F(PollRegisterTest, FilesThatCannotBeReadAppendNothingAndKeepTheCounter) {
    struct Case {
        std::string folder;
        bool error;
    } cases[] = {{"F:\\MISSING\\", true}, {"Q:\\POS\\", true}, {folder(3), false}};
    write_file(pole(3),
               testing_support::pole_file_bytes({pole_lines("HALF", "WRITTEN", 5), {}, 40}));
    for (const Case& c : cases) {
        state() = {};
        state().WindowPaths[1] = c.folder;
        state().LastCounters[1] = 4;
        // The error flag lives outside state(), so each case clears it by hand.
        common::shared().ErrorFlag = 0;
        pass();
        EXPECT_EQ(line(1, 1), "") << c.folder;
        EXPECT_EQ(state().LastCounters[1], 4) << c.folder;
        EXPECT_EQ(state().ChangedFlags[1], 0) << c.folder;
        EXPECT_EQ(common::shared().ErrorFlag, c.error ? 1 : 0) << c.folder;
    }
    // A failed open creates no folder on the F drive.
    EXPECT_FALSE(fs::exists(work("MISSING")));
}

TEST_F(PollRegisterTest, FolderTextsAreJoinedToTheFileNameAsStored) {
    // An empty folder is the program's own; a folder without its "\" gives REG1POLE.DAT.
    state().WindowPaths[1] = "";
    state().WindowPaths[2] = "F:\\REG1";
    pass();
    // An empty folder puts POLE.DAT in the work folder. "F:\REG1" joined as stored gives
    // "F:\REG1POLE.DAT", which lands as REG1POLE.DAT in the work folder, the root of drive F in
    // these tests.
    EXPECT_TRUE(file_present(work("POLE.DAT")));
    EXPECT_TRUE(file_present(work("REG1POLE.DAT")));
    EXPECT_FALSE(file_present(pole(1)));
}

}  // namespace
}  // namespace monitor_test
