// Following POLE.DAT: the counter, the settle and read order while the register writes, and
// the write-back of the show-totals byte, over a stand-in file that changes between reads.
#include "brimlet/pole_follow.h"

#include <chrono>
#include <memory>
#include <thread>

#include "brimlet/pole_follower.h"
#include "brimlet_fixture.h"
#include "console/bounded/layer.h"
#include "console/clock.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "support/dead_share.h"

namespace brimlet_test {
namespace {

using brimlet::PoleRead;
using brimlet::PoleStep;
using testing_support::pole_file_bytes;
using testing_support::pole_lines;
using testing_support::pole_totals;
using testing_support::PoleFileImage;

// The file's bytes in memory; `before_read(n)` runs before read n (0-based), as the
// register writing between the reader's reads.
class StandInFile : public con::RangeReader {
public:
    explicit StandInFile(std::string bytes) : bytes(std::move(bytes)) {}
    int read(long long offset, size_t length, std::string& out) override {
        if (before_read) before_read(reads);
        ++reads;
        if (fail_reads) return con::err::PathNotFound;
        const size_t at = static_cast<size_t>(offset);
        out = at < bytes.size() ? bytes.substr(at, length) : "";
        return 0;
    }
    int write(long long offset, std::string_view data) override {
        writes.emplace_back(offset, std::string(data));
        const size_t at = static_cast<size_t>(offset);
        if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), '\0');
        bytes.replace(at, data.size(), data);
        return 0;
    }
    std::string bytes;
    std::function<void(int)> before_read;
    int reads = 0;
    bool fail_reads = false;
    std::vector<std::pair<long long, std::string>> writes;
};

std::string item(const std::string& line1, int counter, char show = ' ', int32_t total = 0) {
    return pole_file_bytes({pole_lines(line1, "LINE 2", counter), pole_totals(1, 2, total, show)});
}

class PoleFollowTest : public BrimletTest {};

TEST_F(PoleFollowTest, ACounterThatDiffersInAnyWayIsAChange) {
    struct Case {
        int last, counter;
        PoleStep step;
        int last_after;
    };
    const Case cases[] = {
        {5, 4, PoleStep::Changed, 4},
        {5, 5, PoleStep::NoChange, 5},
        {32767, -32768, PoleStep::Changed, -32768},
        {0, 0, PoleStep::NoChange, 0},
        {0, 7, PoleStep::Changed, 7},
    };
    for (const Case& c : cases) {
        StandInFile file(item("NEW LINES", c.counter));
        int last = c.last;
        PoleRead read;
        EXPECT_EQ(brimlet::PollPoleLines(file, last, false, read), c.step) << c.counter;
        EXPECT_EQ(last, c.last_after) << c.counter;
        if (c.step == PoleStep::Changed) {
            EXPECT_EQ(read.lines.PoleLine1.substr(0, 9), "NEW LINES");
        }
    }
}

TEST_F(PoleFollowTest, LinesAreTakenOnlyUnderTheCounterTheyCameWith) {
    // The register rings up a new item before every read: the counters never agree.
    StandInFile busy(item("ITEM 1", 1));
    busy.before_read = [&](int n) { busy.bytes = item("ITEM " + std::to_string(n + 2), n + 2); };
    int last = 0;
    PoleRead read;
    const double start = h().clock().absolute_seconds();
    ASSERT_EQ(brimlet::PollPoleLines(busy, last, false, read), PoleStep::NoChange);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(busy.reads, 1 + 3 * 3);  // the pass's counter, then three tries
    EXPECT_GE(h().clock().absolute_seconds() - start, 3 * brimlet::kSettleSeconds - 1e-6);

    // Item 2 is written while the reader settles after seeing item 1's counter.
    StandInFile settled(item("ITEM 1", 1));
    settled.before_read = [&](int n) {
        if (n == 1) settled.bytes = item("ITEM 2", 2);
    };
    ASSERT_EQ(brimlet::PollPoleLines(settled, last, false, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM 2");
    EXPECT_EQ(last, 2);
}

TEST_F(PoleFollowTest, ARetryAfterTheSettleKeepsTheLinesOnceTheCountersAgree) {
    StandInFile file(item("ITEM 1", 1));
    file.before_read = [&](int n) {
        if (n == 2) file.bytes = item("ITEM 2", 2);  // between counter and lines of try 1
    };
    int last = 1;
    file.bytes = item("ITEM 1", 9);
    PoleRead read;
    ASSERT_EQ(brimlet::PollPoleLines(file, last, true, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM 2");
    EXPECT_EQ(last, 2);
    EXPECT_EQ(read.totals_bytes.size(), 20u);
}

TEST_F(PoleFollowTest, AShortFileIsNoChangeAndAFailedReadIsReported) {
    PoleFileImage spec{pole_lines("A", "B", 3), pole_totals(1, 2, 3)};
    spec.length = 59;
    StandInFile short_file(pole_file_bytes(spec));
    int last = 0;
    PoleRead read;
    EXPECT_EQ(brimlet::PollPoleLines(short_file, last, true, read), PoleStep::NoChange);
    EXPECT_EQ(last, 0);

    StandInFile empty("");
    EXPECT_EQ(brimlet::PollPoleLines(empty, last, true, read), PoleStep::NoChange);
    EXPECT_EQ(brimlet::ReadPoleTotals(empty, read), PoleStep::NoChange);

    StandInFile gone(item("A", 3));
    gone.fail_reads = true;
    EXPECT_EQ(brimlet::PollPoleLines(gone, last, true, read), PoleStep::Failed);
    EXPECT_EQ(read.error, con::err::PathNotFound);
    EXPECT_EQ(brimlet::ReadPoleTotals(gone, read), PoleStep::Failed);
}

TEST_F(PoleFollowTest, TheWriteBackChangesOnlyTheShowTotalsByte) {
    StandInFile file(item("A", 3, '1', 1382));
    const std::string before = file.bytes;
    PoleRead read;
    ASSERT_EQ(brimlet::ReadPoleTotals(file, read), PoleStep::Changed);
    EXPECT_EQ(read.totals.TotalAmount, 1382);
    int error = 0;
    ASSERT_EQ(brimlet::ClearShowTotals(file, read.totals_bytes, error), PoleStep::Changed);
    ASSERT_EQ(file.writes.size(), 1u);
    EXPECT_EQ(file.writes[0], (std::pair<long long, std::string>{74, " "}));
    std::string expected = before;
    expected[74] = ' ';
    EXPECT_EQ(file.bytes, expected);
    EXPECT_EQ(brimlet::ReadPoleTotals(file, read), PoleStep::NoChange);
}

TEST_F(PoleFollowTest, TotalsTheRegisterWroteAfterTheReadSurvive) {
    StandInFile file(item("A", 3, '1', 1382));
    PoleRead read;
    ASSERT_EQ(brimlet::ReadPoleTotals(file, read), PoleStep::Changed);
    file.bytes = item("B", 4, '1', 2500);  // the next item's totals, before the write-back
    const std::string newer = file.bytes;
    int error = 0;
    EXPECT_EQ(brimlet::ClearShowTotals(file, read.totals_bytes, error), PoleStep::NoChange);
    EXPECT_TRUE(file.writes.empty());
    EXPECT_EQ(file.bytes, newer);
    ASSERT_EQ(brimlet::ReadPoleTotals(file, read), PoleStep::Changed);  // shown next pass
    EXPECT_EQ(read.totals.TotalAmount, 2500);
}

// The follower's worker: a pass reads what a pass on the program thread reads, and a file it
// cannot open fails the pass with the open's error.
TEST_F(PoleFollowTest, TheFollowerReadsThePassesOnItsWorker) {
    testing_support::ring_pole_item(reg("POLE.DAT"), pole_lines("ITEM A", "LINE 2", 7),
                                    pole_totals(1, 2, 3, '1'));
    brimlet::PoleFollower pole("REG\\POLE.DAT", brimlet::TotalsRead::EveryPass);
    int last = 0;
    PoleRead read;
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM A");
    EXPECT_EQ(last, 7);
    EXPECT_TRUE(read.totals_read);
    EXPECT_EQ(read.totals.TotalAmount, 3);
    ASSERT_EQ(pole.Pass(last, read), PoleStep::NoChange);
    EXPECT_TRUE(read.totals_read);  // every pass in the lists
    testing_support::ring_pole_item(reg("POLE.DAT"), pole_lines("ITEM B", "LINE 2", 8));
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM B");

    // A folder that is not there (a share not mounted again yet) is looked for again.
    brimlet::PoleFollower gone("NOWHERE\\POLE.DAT", brimlet::TotalsRead::AfterChange);
    int none = 0;
    EXPECT_EQ(gone.Pass(none, read), PoleStep::NoChange);
    EXPECT_EQ(read.error, con::err::PathNotFound);
}

// Rings ITEM A (counter 7) into the host file `path`; a follower of `dos_path` made then takes
// it in its first pass.
std::unique_ptr<brimlet::PoleFollower> FollowItemA(const std::string& path,
                                                   const std::string& dos_path,
                                                   brimlet::TotalsRead totals, int& last,
                                                   PoleRead& read) {
    testing_support::ring_pole_item(path, pole_lines("ITEM A", "LINE 2", 7));
    auto pole = std::make_unique<brimlet::PoleFollower>(dos_path, totals);
    EXPECT_EQ(pole->Pass(last, read), PoleStep::Changed);
    return pole;
}

// Passes until one that is not NoChange, for at most 10 s of real time (the worker's answers
// come in real time), the time of a reopen on the program clock between them.
PoleStep PassUntilNews(brimlet::PoleFollower& pole, int& last, PoleRead& read) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    PoleStep step = PoleStep::NoChange;
    while (step == PoleStep::NoChange && std::chrono::steady_clock::now() < deadline) {
        step = pole.Pass(last, read);
        if (step != PoleStep::NoChange) break;
        con::sleep_seconds(brimlet::kReopenSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return step;
}

// A read the share fails (a soft mount's time-out) is no failure of the mode: the file is
// opened again from kReopenSeconds on and what the register wrote meanwhile is followed. A
// file found unusable as such when it is opened again (a folder in its place) fails the pass.
TEST_F(PoleFollowTest, AFileTheShareFailedIsOpenedAgainAndOnlyAnUnusableOneFails) {
    const std::string path = reg("POLE.DAT");
    int last = 0;
    PoleRead read;
    const auto follower =
        FollowItemA(path, "REG\\POLE.DAT", brimlet::TotalsRead::AfterChange, last, read);
    brimlet::PoleFollower& pole = *follower;

    con::host::fail_nth_call(con::host::Call::Pread, 1, EIO);
    EXPECT_EQ(pole.Pass(last, read), PoleStep::NoChange);
    EXPECT_EQ(read.error, con::err::DeviceIO);
    testing_support::ring_pole_item(path, pole_lines("ITEM B", "LINE 2", 8));
    EXPECT_EQ(pole.Pass(last, read), PoleStep::NoChange);  // not opened again yet
    con::sleep_seconds(brimlet::kReopenSeconds);
    ASSERT_EQ(PassUntilNews(pole, last, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM B");
    EXPECT_EQ(last, 8);

    con::host::fail_nth_call(con::host::Call::Pread, 1, EIO);
    EXPECT_EQ(pole.Pass(last, read), PoleStep::NoChange);
    fs::remove(path);
    fs::create_directory(path);
    con::sleep_seconds(brimlet::kReopenSeconds);
    EXPECT_EQ(PassUntilNews(pole, last, read), PoleStep::Failed);
    EXPECT_EQ(read.error, con::err::PathAccess);
}

// The write-back on the follower's worker: the byte cleared before the next pass reads, and
// nothing written over the totals the register wrote after the shown ones.
TEST_F(PoleFollowTest, TheFollowerClearsTheShowTotalsByteBeforeItsNextReads) {
    const std::string path = reg("POLE.DAT");
    testing_support::ring_pole_item(path, pole_lines("ITEM A", "LINE 2", 7),
                                    pole_totals(1, 2, 3, '1'));
    const std::string rung = read_file(path);
    brimlet::PoleFollower pole("REG\\POLE.DAT", brimlet::TotalsRead::EveryPass);
    int last = 0, error = 0;
    PoleRead read;
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    ASSERT_EQ(read.totals.ShowTotals, '1');
    ASSERT_EQ(pole.ClearShowTotals(read.totals_bytes, error), PoleStep::Changed);
    std::string cleared = rung;
    cleared[74] = ' ';
    EXPECT_EQ(read_file(path), cleared);
    ASSERT_EQ(pole.Pass(last, read), PoleStep::NoChange);
    EXPECT_EQ(read.totals.ShowTotals, ' ');

    testing_support::ring_pole_item(path, pole_lines("ITEM B", "LINE 2", 8),
                                    pole_totals(4, 5, 9, '1'));
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    const std::string shown = read.totals_bytes;
    testing_support::ring_pole_item(path, pole_lines("ITEM C", "LINE 2", 9),
                                    pole_totals(6, 7, 13, '1'));
    const std::string newer = read_file(path);
    EXPECT_EQ(pole.ClearShowTotals(shown, error), PoleStep::NoChange);
    EXPECT_EQ(read_file(path), newer);
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    EXPECT_EQ(read.totals.TotalAmount, 13);
    EXPECT_EQ(read.totals.ShowTotals, '1');
}


// Passes until the follower's worker follows the file (its job runs), at most `passes`.
void UntilFollowing(brimlet::PoleFollower& pole, int& last, PoleRead& read, int passes = 20) {
    for (int i = 0; i < passes && pole.PassWait() >= 0; ++i) pole.Pass(last, read);
}

// Between passes the worker waits on the file: a register's write on a local folder comes as
// a change notice, which ends the program's key wait, and the next pass reads the new item.
TEST_F(PoleFollowTest, AWriteOnALocalFolderEndsTheKeyWaitByItsChangeNotice) {
    const std::string path = reg("POLE.DAT");
    int last = 0;
    PoleRead read;
    const auto follower =
        FollowItemA(path, "REG\\POLE.DAT", brimlet::TotalsRead::EveryPass, last, read);
    brimlet::PoleFollower& pole = *follower;
    UntilFollowing(pole, last, read);
    ASSERT_LT(pole.PassWait(), 0);  // no limit: the worker ends the wait
    con::keyboard().doze(0);        // the news of the job's start, taken
    testing_support::ring_pole_item(path, pole_lines("ITEM B", "LINE 2", 8));
    ASSERT_TRUE(con::keyboard().doze(10)) << "no news of the write";
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM B");
}

// A register's folder on a share (the FUSE folder), written by another machine (in its
// backing folder): no notice comes, and the worker's look at its pace finds the change.
class PoleFollowOnADeadShare : public BrimletTest {};

TEST_F(PoleFollowOnADeadShare, AChangeWithNoNoticeIsFoundAtTheSharesPace) {
    fs::create_directories(reg("BACKING"));
    testing_support::DeadShare share(reg("BACKING"));
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    const std::string backing = reg("BACKING/POLE.DAT");
    int last = 0;
    PoleRead read;
    const auto follower = FollowItemA(backing, share.path() + "/POLE.DAT",
                                      brimlet::TotalsRead::AfterChange, last, read);
    brimlet::PoleFollower& pole = *follower;
    UntilFollowing(pole, last, read);
    ASSERT_LT(pole.PassWait(), 0);
    con::keyboard().doze(0);
    testing_support::ring_pole_item(backing, pole_lines("ITEM B", "LINE 2", 8));
    ASSERT_TRUE(con::keyboard().doze(10)) << "the look at the share's pace found nothing";
    ASSERT_EQ(pole.Pass(last, read), PoleStep::Changed);
    EXPECT_EQ(read.lines.PoleLine1.substr(0, 6), "ITEM B");
}

}  // namespace
}  // namespace brimlet_test
