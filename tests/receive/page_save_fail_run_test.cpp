// The built receive program with a call of the page save failing once, the way a failing disk
// or a full share meets it (the first sync of the page file with EIO or ENOSPC, and the cut
// that undoes the save failing too): after the DISK ERROR dialog, "1. Problem is fixed" or
// "2" and [F3] again, the page file holds the page once. In inventory mode the slip's flag is
// set only over lines that are on the disk.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "receive/page_file.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;
using receive::kPageRecordBytes;
using testing_support::FailedCall;
using testing_support::FailRun;
using testing_support::read_file;
using testing_support::write_file;

const std::string kClock = "CONSOLE_CLOCK=12-15-2026 09:05:00";

// A page record of invoice `invoice`, page 1, vendor V, whose line 1 is stock number 42 with
// `pieces` thousandths of pieces.
std::string PageRecord(int invoice, int pieces) {
    receive::PageSummary s;
    s.invoice = invoice;
    s.page = 1;
    s.vendor = "V" + std::string(35, ' ');
    s.date = "12-15-2026";
    s.time = " 9:05a";
    std::string rec(kPageRecordBytes, '\0');
    receive::PutPageSummary(rec, s);
    receive::LineStocks stock{};
    receive::LinePiecesArray pieces_of{};
    stock[1] = 42;
    pieces_of[1] = pieces;
    receive::PutPageLines(rec, stock, pieces_of);
    return rec;
}

std::string ReceivingHeader() {
    return receive::PageFileHeaderRecord(false, "12-15-2026", " 9:05a");
}

// The page file as the test lays it out before the run.
enum class Before { Missing, Empty, OnePage, TwoPages };
const char* NameOf(Before before) {
    switch (before) {
        case Before::Missing: return "no page file";
        case Before::Empty: return "an empty page file";
        case Before::OnePage: return "one page in the file";
        case Before::TwoPages: break;
    }
    return "two pages in the file";
}

class PageSaveFailRun : public testing_support::ProgramRunTest {
protected:
    PageSaveFailRun() : ProgramRunTest("receive") {}

    // The store MYSTORE, its stock table and page file in the data folder F:\DATA\, or beside
    // the program without one; the page file as `before` says.
    void lay_out(bool data_folder, Before before, bool inventory = false) {
        for (const auto& e : fs::directory_iterator(work_))
            if (e.path().filename() != "receive") fs::remove_all(e.path());
        // strace's -P matches the path the kernel names for a descriptor.
        folder_ = fs::canonical(work_).string() + (data_folder ? "/DATA" : "");
        fs::create_directories(folder_);
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 199)};
        testing_support::write_stock_table(folder_, "MYSTORE", table);
        testing_support::StoreFileImage store;
        if (data_folder) store.data_folder = "F:\\DATA\\";
        testing_support::write_store_file(work("MYSTORE.POS"), store);
        page_file_ = folder_ + (inventory ? "/MYSTORE.INV" : "/MYSTORE.RCV");
        if (inventory) {
            const std::string header = receive::PageFileHeaderRecord(true, "12-15-2026", " 9:05a");
            std::string count = header + header;
            count.resize(size_t(receive::kCountFileBytes), '\0');
            write_file(page_file_, count);
            return;
        }
        switch (before) {
            case Before::Missing: break;
            case Before::Empty: write_file(page_file_, ""); break;
            case Before::OnePage:
                write_file(page_file_, ReceivingHeader() + PageRecord(7, 1000));
                break;
            case Before::TwoPages:
                write_file(page_file_,
                           ReceivingHeader() + PageRecord(7, 1000) + PageRecord(8, 2000));
                break;
        }
    }

    // Runs receive with `keys`, the nth of each of the `failed` calls on `path` (by default
    // the page file) failing once.
    testing_support::FailOutcome run(const std::vector<FailedCall>& failed, const std::string& keys,
                                     bool inventory = false, int n = 1, std::string path = "") {
        write_file(work("keys.txt"), keys);
        return testing_support::run_failing_each_once(
            failed, n, program_,
            inventory ? std::vector<std::string>{"INV"} : std::vector<std::string>{}, work_,
            {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", clock_,
             "CONSOLE_DRIVES=F=" + fs::canonical(work_).string()},
            60, path.empty() ? page_file_ : path);
    }

    // The syncs of the folder `folder_` itself in a run of `keys` under strace (none fails).
    int folder_syncs(const std::string& keys) {
        write_file(work("keys.txt"), keys);
        char log_name[] = "/tmp/folder_syncs.XXXXXX";
        const int log_fd = mkstemp(log_name);
        if (log_fd < 0) return -1;
        close(log_fd);
        const int status = testing_support::run_process(
            "/usr/bin/strace",
            {"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log_name, "-P", folder_, "-e",
             "trace=fsync", program_},
            work_,
            {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", clock_,
             "CONSOLE_DRIVES=F=" + fs::canonical(work_).string()},
            60);
        std::ifstream in(log_name);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        unlink(log_name);
        if (status < 0) return -1;
        int syncs = 0;
        for (size_t at = log.find("fsync("); at != std::string::npos;
             at = log.find("fsync(", at + 1))
            ++syncs;
        return syncs;
    }

    std::string folder_, page_file_;
    std::string clock_ = kClock;
};

// The last snapshot of the run's screen file.
std::string LastSnapshot(const std::string& screens) {
    const size_t at = screens.rfind("--- snap ");
    return at == std::string::npos ? std::string() : screens.substr(at);
}

// The last snapshot of the page list in the run's screen file.
std::string LastListSnapshot(const std::string& screens) {
    const size_t list = screens.rfind("Choose page to view");
    if (list == std::string::npos) return {};
    const size_t at = screens.rfind("--- snap ", list);
    return at == std::string::npos ? std::string() : screens.substr(at, list - at);
}

// Row `row` (from 1) of a snapshot.
std::string ScreenRow(const std::string& snapshot, int row) {
    size_t at = snapshot.find('\n');  // past the snapshot's own line
    for (int r = 1; r < row && at != std::string::npos; ++r) at = snapshot.find('\n', at + 1);
    if (at == std::string::npos) return {};
    return snapshot.substr(at + 1, snapshot.find('\n', at + 1) - at - 1);
}

// The banner, the welcome and the reminder shown while the page file is read.
const char* const kOpening = "x{ENTER}x";

// From the file status to a new page of invoice 1, page 1, vendor V with line 1 of 42 and 5
// pieces, then its save, the dialog answered with `answer` ("1", or "2{F3}"), and the end.
std::string NewPageKeys(Before before, const std::string& answer) {
    const bool pages_in_file = before == Before::OnePage;
    return std::string(before == Before::Missing ? "x{ENTER}" : kOpening) +
           "{UNTIL \"FILE STATUS\" 10}3{ENTER}" +
           (pages_in_file ? "{UNTIL \"[TAB]\" 10}{TAB}" : "") +  // the page list: a new page
           "v{ENTER}1{ENTER}1{TAB}42{ENTER}5{ENTER}"
           "{F3}{UNTIL \"DISK ERROR\" 10}" +
           answer +
           "{UNTIL \"PAGE SAVED\" 10}x"
           "{ESC}{ESC}x"  // the next page's header, the page list, the status key
           "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";
}

const char* const kAnswers[] = {"1", "2{F3}"};

class NewPageFailRun : public PageSaveFailRun {
protected:
    // A new page saved with the first of each of `failed` on the page file failing once,
    // the dialog answered with `answer`: the file holds what it held and the page once.
    void expect_page_once(bool data_folder, Before before, const char* answer,
                          const std::vector<FailedCall>& failed) {
        lay_out(data_folder, before);
        const auto outcome = run(failed, NewPageKeys(before, answer));
        ASSERT_EQ(outcome.run, FailRun::Failed) << outcome.status << read_file(work("screen.txt"));
        ASSERT_EQ(outcome.status, 0) << read_file(work("screen.txt"));
        const std::string expected = ReceivingHeader() +
                                     (before == Before::OnePage ? PageRecord(7, 1000) : "") +
                                     PageRecord(1, 5000);
        EXPECT_EQ(read_file(page_file_), expected) << read_file(page_file_).size() << " bytes";
    }
};

TEST_F(NewPageFailRun, ARetriedSaveWhoseSyncFailedAppendsThePageOnce) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const Before before : {Before::Missing, Before::Empty, Before::OnePage})
            for (const char* answer : kAnswers)
                for (const char* error : {"EIO", "ENOSPC"}) {
                    SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") +
                                 ", " + NameOf(before) + ", answer " + answer + ", " + error);
                    expect_page_once(data_folder, before, answer, {{"fsync", error}});
                }
}

// The cut that undoes the failed save fails too (or, for a file the save made, its delete):
// the retry writes the page over the record it left instead of after it.
TEST_F(NewPageFailRun, WhenTheFailedSaveCannotBeUndoneTheRetryWritesOverIt) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const Before before : {Before::Missing, Before::Empty, Before::OnePage})
            for (const char* answer : kAnswers) {
                SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") + ", " +
                             NameOf(before) + ", answer " + answer);
                // strace's -P matches a path argument as the program writes it: the page file
                // beside the program is deleted by a relative name that cannot be aimed at.
                if (before == Before::Missing && !data_folder) continue;
                const FailedCall undo = before == Before::Missing ? FailedCall{"unlink", "EIO"}
                                                                  : FailedCall{"ftruncate", "EIO"};
                expect_page_once(data_folder, before, answer, {{"fsync", "EIO"}, undo});
            }
}

// A new page whose sync fails and whose cut (for a file the save made, its delete) fails
// too, once or at the way out as well: "2" cuts it off again, after the put-back's own
// dialog where the cut failed again, and the page editor takes the next key over the file
// as it was.
TEST_F(NewPageFailRun, AnAppendedPageThatCouldNotBeCutIsCutOnTheWayOut) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const Before before : {Before::Missing, Before::Empty, Before::OnePage})
            for (const bool twice : {false, true}) {
                SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") + ", " +
                             NameOf(before) + (twice ? ", the cut failing twice" : ""));
                // The delete of a file beside the program is made by a relative name, which
                // strace's -P cannot aim at.
                if (before == Before::Missing && !data_folder) continue;
                lay_out(data_folder, before);
                const bool there = before != Before::Missing;
                const std::string bytes = there ? read_file(page_file_) : "";
                const FailedCall undo{before == Before::Missing ? "unlink" : "ftruncate", "EIO",
                                      twice ? "1..2" : "1"};
                std::string keys = NewPageKeys(before, "2");
                keys.erase(keys.find("{UNTIL \"PAGE SAVED\""));
                if (twice) keys += "{UNTIL \"DISK ERROR\" 10}2";
                const auto outcome = run({{"fsync", "EIO", "1"}, undo}, keys);
                const std::string screens = read_file(work("screen.txt"));
                ASSERT_EQ(outcome.run, FailRun::Failed) << outcome.status << screens;
                ASSERT_EQ(outcome.status, 3) << screens;  // the editor waits for a key
                EXPECT_EQ(LastSnapshot(screens).find("DISK ERROR"), std::string::npos) << screens;
                EXPECT_EQ(fs::exists(page_file_), there);
                if (there) {
                    EXPECT_EQ(read_file(page_file_), bytes);
                }
            }
}

// A listed page rewritten in place goes over the same record again on the retry.
TEST_F(PageSaveFailRun, ARetriedRewriteOfAListedPageKeepsItsPlace) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const char* answer : kAnswers) {
            SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") + ", answer " +
                         answer);
            lay_out(data_folder, Before::TwoPages);
            // The list's first page opened and its line 1 saved with a 9 typed after its 1
            // piece.
            const std::string keys = std::string(
                                         "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}"
                                         "{UNTIL \"[TAB]\" 10}{ENTER}{ENTER}9{ENTER}"
                                         "{F3}{UNTIL \"DISK ERROR\" 10}") +
                                     answer +
                                     "{UNTIL \"PAGE SAVED\" 10}x"
                                     "{UNTIL \"[TAB]\" 10}{ESC}x"  // the page list, the status
                                     "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";
            const auto outcome = run({{"fsync", "EIO"}}, keys);
            ASSERT_EQ(outcome.run, FailRun::Failed)
                << outcome.status << read_file(work("screen.txt"));
            ASSERT_EQ(outcome.status, 0) << read_file(work("screen.txt"));
            const std::string bytes = read_file(page_file_);
            ASSERT_EQ(bytes.size(), 3u * kPageRecordBytes);
            EXPECT_EQ(bytes.substr(0, kPageRecordBytes), ReceivingHeader());
            const std::string first = bytes.substr(kPageRecordBytes, kPageRecordBytes);
            EXPECT_EQ(receive::GetPageSummary(first).invoice, 7);
            receive::LineStocks stock{};
            receive::LinePiecesArray pieces{};
            receive::GetPageLines(first, stock, pieces);
            EXPECT_EQ(stock[1], 42);
            EXPECT_EQ(pieces[1], 19000);
            EXPECT_EQ(bytes.substr(2 * kPageRecordBytes), PageRecord(8, 2000));
        }
}

// The keys that open the list's first page, type a 9 after its line 1's 1 piece and save it,
// up to the dialog of the failed save.
const std::string kRewriteFailed =
    "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}"
    "{UNTIL \"[TAB]\" 10}{ENTER}{ENTER}9{ENTER}"
    "{F3}{UNTIL \"DISK ERROR\" 10}";
// The same, the dialog then answered "2": the run ends at the editor as its key script runs
// out.
const std::string kRewriteGivenUp = kRewriteFailed + "2";

// A listed page saved again in place whose sync fails, given up: the page keeps its old
// lines, date and time, byte for byte.
TEST_F(PageSaveFailRun, ARewriteGivenUpLeavesTheFileAsItWas) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const char* error : {"EIO", "ENOSPC"}) {
            SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") + ", " +
                         error);
            lay_out(data_folder, Before::TwoPages);
            const std::string before = read_file(page_file_);
            // A later clock than the page's, so that a date or time left behind shows.
            clock_ = "CONSOLE_CLOCK=12-16-2026 14:30:00";
            const auto outcome = run({{"fsync", error}}, kRewriteGivenUp);
            ASSERT_EQ(outcome.run, FailRun::Failed)
                << outcome.status << read_file(work("screen.txt"));
            ASSERT_EQ(outcome.status, 3) << read_file(work("screen.txt"));
            EXPECT_EQ(read_file(page_file_), before);
        }
}

// A listed page saved again in place whose save fails and whose put-back fails too, twice:
// its write both times, or its sync both times (the second try finds the old bytes back in
// the file, not yet on the disk). Each failure gives the DISK ERROR dialog, never the
// console's box; "1" at the last one puts the old bytes back, synced, and the editor takes
// the next key over a file as it was.
TEST_F(PageSaveFailRun, APutBackThatFailsTwiceGivesTheDialogEachTime) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    struct Case {
        const char* what;
        std::vector<FailedCall> failed;  // on the page file
    };
    const Case cases[] = {
        // The save's sync, then the put-back's write in the save and in the retry after "2".
        {"the put-back's write", {{"fsync", "EIO", "1"}, {"pwrite64", "EIO", "2..3"}}},
        // The save's sync, the put-back's sync in the save and in the retry after "2".
        {"the put-back's sync", {{"fsync", "EIO", "1..3"}}},
    };
    // The save given up: a listed page saved again, or inventory's slip 1 of the count file
    // (its lines, whose sync fails).
    const char* const slip_given_up =
        "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}{ENTER}42{ENTER}5{ENTER}"
        "{F3}{UNTIL \"DISK ERROR\" 10}2";
    for (const bool inventory : {false, true})
        for (const bool data_folder : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(inventory ? "inventory, " : "receiving, ") +
                             (data_folder ? "data folder" : "no data folder") + ", " + c.what +
                             " failing");
                lay_out(data_folder, inventory ? Before::Missing : Before::TwoPages, inventory);
                const std::string before = read_file(page_file_);
                clock_ = "CONSOLE_CLOCK=12-16-2026 14:30:00";
                // "2" at the save's dialog tries the put-back again; it fails, and "1" at the
                // dialog it gives tries once more. The run ends at the editor.
                const auto outcome = run(c.failed,
                                         std::string(inventory ? slip_given_up : kRewriteGivenUp) +
                                             "{UNTIL \"DISK ERROR\" 10}1",
                                         inventory);
                const std::string screens = read_file(work("screen.txt"));
                ASSERT_EQ(outcome.run, FailRun::Failed) << outcome.status << screens;
                ASSERT_EQ(outcome.status, 3) << screens;
                EXPECT_EQ(screens.find("Unhandled Error"), std::string::npos) << screens;
                EXPECT_EQ(LastSnapshot(screens).find("DISK ERROR"), std::string::npos) << screens;
                EXPECT_EQ(read_file(page_file_), before);
            }
}

// A listed page saved again in place, or a count slip, whose save fails and whose put-back
// fails too, once or twice: its write, or its sync (a second try finds the old bytes back in
// the file, not yet on the disk). Whatever the way out of the save's dialog ("2" back to the
// page, "3" a restart, "4" the end), the put-back is tried first; where it fails again the
// dialog comes again, and "1" or "2" there tries once more. Each failure gives the DISK
// ERROR dialog, never the console's box, and the file is as it was before the save.
TEST_F(PageSaveFailRun, EveryWayOutOfTheDialogPutsTheFileBackFirst) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    struct Case {
        const char* what;
        std::vector<FailedCall> failed;  // on the page file
        bool twice;                      // the put-back fails in the save and at the way out
    };
    const Case cases[] = {
        // The save's sync, then the put-back's write in the save (and at the way out).
        {"the put-back's write once", {{"fsync", "EIO", "1"}, {"pwrite64", "EIO", "2"}}, false},
        {"the put-back's write twice", {{"fsync", "EIO", "1"}, {"pwrite64", "EIO", "2..3"}}, true},
        // The save's sync, the put-back's sync in the save (and at the way out).
        {"the put-back's sync once", {{"fsync", "EIO", "1..2"}}, false},
        {"the put-back's sync twice", {{"fsync", "EIO", "1..3"}}, true},
    };
    // The save given up: a listed page saved again, or inventory's slip 1 of the count file
    // (its lines, whose sync fails).
    const std::string slip_failed =
        "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}{ENTER}42{ENTER}5{ENTER}"
        "{F3}{UNTIL \"DISK ERROR\" 10}";
    // What follows each way out: the editor, where the key script runs out; the restarted
    // program to its end; the console's end prompt.
    const struct {
        const char* answer;
        std::string after;
        int status;
    } ways_out[] = {
        {"2", "", 3},
        {"3", "x{ENTER}x{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x", 0},
        {"4", "{UNTIL \"Press any key to continue\" 10}x", 0},
    };
    int run_number = 0;
    for (const bool inventory : {false, true})
        for (const Case& c : cases)
            for (const auto& way : ways_out) {
                // Both kinds of folder, in turn: the put-back is the same code in either.
                const bool data_folder = run_number++ % 2 == 0;
                SCOPED_TRACE(std::string(inventory ? "inventory, " : "receiving, ") +
                             (data_folder ? "data folder" : "no data folder") + ", " + c.what +
                             " failing, answer " + way.answer);
                lay_out(data_folder, inventory ? Before::Missing : Before::TwoPages, inventory);
                const std::string before = read_file(page_file_);
                clock_ = "CONSOLE_CLOCK=12-16-2026 14:30:00";
                // At the put-back's own dialog "2" (after "2") or "1" tries once more; the way
                // out is then the one first chosen.
                const std::string again = c.twice ? std::string("{UNTIL \"DISK ERROR\" 10}") +
                                                        (std::string(way.answer) == "2" ? "2" : "1")
                                                  : "";
                const auto outcome =
                    run(c.failed,
                        (inventory ? slip_failed : kRewriteFailed) + way.answer + again + way.after,
                        inventory);
                const std::string screens = read_file(work("screen.txt"));
                ASSERT_EQ(outcome.run, FailRun::Failed) << outcome.status << screens;
                ASSERT_EQ(outcome.status, way.status) << screens;
                EXPECT_EQ(screens.find("Unhandled Error"), std::string::npos) << screens;
                EXPECT_EQ(LastSnapshot(screens).find("DISK ERROR"), std::string::npos) << screens;
                EXPECT_EQ(read_file(page_file_), before);
            }
}

// A listed page saved again in place, or a count slip, whose sync fails and whose put-back's
// write keeps failing, left with "3" or "4" at the put-back's own dialog: before the restart
// or the end a notice says that the page file holds the failed save. A receiving page is
// held without a date, so the restarted page list shows no date of a save for it; a slip's
// flag was never set over its lines. Where only the put-back's sync keeps failing, the file
// reads as it was before the save (the page list shows its old date) and no notice comes.
TEST_F(PageSaveFailRun, AWayOutThatLeavesTheFailedSaveInTheFileSaysSo) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string slip_failed =
        "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}{ENTER}42{ENTER}5{ENTER}"
        "{F3}{UNTIL \"DISK ERROR\" 10}";
    const char* const kNotice = "could not be undone";
    const struct {
        const char* what;
        std::vector<FailedCall> failed;  // on the page file
        bool left;                       // the file reads as the failed save left it
    } cases[] = {
        {"the put-back's write", {{"fsync", "EIO", "1"}, {"pwrite64", "EIO", "2+"}}, true},
        {"the put-back's sync", {{"fsync", "EIO", "1+"}}, false},
    };
    int run_number = 0;
    for (const bool inventory : {false, true})
        for (const auto& c : cases)
            for (const char* answer : {"3", "4"}) {
                if (inventory && !c.left) continue;  // a slip's put-back is as a page's
                const bool data_folder = run_number++ % 2 == 0;
                const bool restart = std::string(answer) == "3";
                SCOPED_TRACE(std::string(inventory ? "inventory, " : "receiving, ") +
                             (data_folder ? "data folder" : "no data folder") + ", " + c.what +
                             " failing, answer " + answer);
                lay_out(data_folder, inventory ? Before::Missing : Before::TwoPages, inventory);
                const std::string before = read_file(page_file_);
                clock_ = "CONSOLE_CLOCK=12-16-2026 14:30:00";
                // The restarted program to the page list (receiving) and its end, or the
                // console's end prompt.
                const std::string after =
                    restart ? std::string("x{ENTER}x{UNTIL \"FILE STATUS\" 10}") +
                                  (inventory ? ""
                                             : "3{ENTER}{UNTIL \"[TAB]\" 10}{SNAP}{ESC}x"
                                               "{UNTIL \"FILE STATUS\" 10}") +
                                  "8{ENTER}{UNTIL \"Goodbye.\" 10}x"
                            : "{UNTIL \"Press any key to continue\" 10}x";
                const std::string keys =
                    (inventory ? slip_failed : kRewriteFailed) + answer +
                    "{UNTIL \"DISK ERROR\" 10}" + answer +
                    (c.left ? std::string("{UNTIL \"") + kNotice + "\" 10}{SNAP}x" : "") + after;
                const auto outcome = run(c.failed, keys, inventory);
                const std::string screens = read_file(work("screen.txt"));
                ASSERT_EQ(outcome.run, FailRun::Failed) << outcome.status << screens;
                ASSERT_EQ(outcome.status, 0) << screens;
                EXPECT_EQ(screens.find("Unhandled Error"), std::string::npos) << screens;
                EXPECT_EQ(screens.find(kNotice) != std::string::npos, c.left) << screens;
                const std::string bytes = read_file(page_file_);
                if (!c.left) {
                    EXPECT_EQ(bytes, before);
                } else if (inventory) {
                    ASSERT_EQ(bytes.size(), size_t(receive::kCountFileBytes));
                    EXPECT_EQ(bytes[size_t(receive::SlipFlagByte(1) - 1)], 0);
                    receive::LineStocks stock{};
                    receive::LinePiecesArray pieces{};
                    receive::GetPageLines(
                        bytes.substr(size_t(receive::CountSlipRecord(1) - 1) * kPageRecordBytes,
                                     kPageRecordBytes),
                        stock, pieces);
                    EXPECT_EQ(pieces[1], 5000);
                } else {
                    ASSERT_EQ(bytes.size(), 3u * kPageRecordBytes);
                    const std::string first = bytes.substr(kPageRecordBytes, kPageRecordBytes);
                    const receive::PageSummary s = receive::GetPageSummary(first);
                    EXPECT_EQ(s.invoice, 7);
                    EXPECT_EQ(s.date, std::string(10, ' '));
                    EXPECT_EQ(s.time, std::string(6, ' '));
                    receive::LineStocks stock{};
                    receive::LinePiecesArray pieces{};
                    receive::GetPageLines(first, stock, pieces);
                    EXPECT_EQ(pieces[1], 19000);
                    EXPECT_EQ(bytes.substr(2 * kPageRecordBytes), PageRecord(8, 2000));
                }
                if (!restart || inventory) continue;
                // The restarted page list's row of page 1 (screen row 3): no date or time of
                // the failed save, and its old date only where the file reads as before.
                const std::string row = ScreenRow(LastListSnapshot(screens), 3);
                EXPECT_NE(row.find("7"), std::string::npos) << row;
                EXPECT_EQ(row.find("12-16-2026"), std::string::npos) << row;
                EXPECT_EQ(row.find(" 2:30p"), std::string::npos) << row;
                EXPECT_EQ(row.find("12-15-2026") != std::string::npos, !c.left) << row;
            }
}

// A new page whose sync fails and whose cut keeps failing, left with "3": the notice says the
// file holds it, and the restarted page list shows it with no date of a save.
TEST_F(NewPageFailRun, AnAppendedPageLeftByARestartShowsNoDate) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    lay_out(true, Before::OnePage);
    clock_ = "CONSOLE_CLOCK=12-16-2026 14:30:00";
    std::string keys = NewPageKeys(Before::OnePage, "3");
    keys.erase(keys.find("{UNTIL \"PAGE SAVED\""));
    keys +=
        "{UNTIL \"DISK ERROR\" 10}3{UNTIL \"could not be undone\" 10}x"
        "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}{UNTIL \"[TAB]\" 10}{SNAP}{ESC}x"
        "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";
    const auto outcome = run({{"fsync", "EIO", "1"}, {"ftruncate", "EIO", "1+"}}, keys);
    const std::string screens = read_file(work("screen.txt"));
    ASSERT_EQ(outcome.run, FailRun::Failed) << outcome.status << screens;
    ASSERT_EQ(outcome.status, 0) << screens;
    const std::string bytes = read_file(page_file_);
    ASSERT_EQ(bytes.size(), 3u * kPageRecordBytes);
    EXPECT_EQ(bytes.substr(0, 2 * kPageRecordBytes), ReceivingHeader() + PageRecord(7, 1000));
    const receive::PageSummary s = receive::GetPageSummary(bytes.substr(2 * kPageRecordBytes));
    EXPECT_EQ(s.invoice, 1);
    EXPECT_EQ(s.date, std::string(10, ' '));
    // The list's row of page 2 (screen row 4).
    const std::string row = ScreenRow(LastListSnapshot(screens), 4);
    EXPECT_NE(row.find("P  1"), std::string::npos) << row;
    EXPECT_EQ(row.find("12-16-2026"), std::string::npos) << row;
}

// Inventory: a slip whose lines could not be synced keeps its flag unset; given up, its old
// lines are put back; the retry sets the flag over the synced lines.
TEST_F(PageSaveFailRun, ASlipsFlagIsSetOnlyOverSyncedLines) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const bool retry : {false, true}) {
            SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") +
                         (retry ? ", retried" : ", given up"));
            lay_out(data_folder, Before::Missing, true);
            // Slip 1 with line 1 of 42 and 5 pieces; given up, the run ends at the editor as
            // its key script runs out.
            const std::string keys =
                std::string(
                    "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}{ENTER}42{ENTER}5{ENTER}"
                    "{F3}{UNTIL \"DISK ERROR\" 10}") +
                (retry ? "1{UNTIL \"PAGE SAVED\" 10}x{ESC}"
                         "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x"
                       : "2");
            const auto outcome = run({{"fsync", "EIO"}}, keys, true);
            ASSERT_EQ(outcome.run, FailRun::Failed)
                << outcome.status << read_file(work("screen.txt"));
            ASSERT_EQ(outcome.status, retry ? 0 : 3) << read_file(work("screen.txt"));
            const std::string bytes = read_file(page_file_);
            ASSERT_EQ(bytes.size(), size_t(receive::kCountFileBytes));
            EXPECT_EQ(bytes[size_t(receive::SlipFlagByte(1) - 1)], retry ? 1 : 0);
            const std::string slip = bytes.substr(
                size_t(receive::CountSlipRecord(1) - 1) * kPageRecordBytes, kPageRecordBytes);
            receive::LineStocks stock{};
            receive::LinePiecesArray pieces{};
            receive::GetPageLines(slip, stock, pieces);
            EXPECT_EQ(stock[1], retry ? 42 : 0);
            EXPECT_EQ(pieces[1], retry ? 5000 : 0);
            for (int k = 2; k <= receive::kLinesPerPage; ++k) EXPECT_EQ(pieces[size_t(k)], 0);
        }
}

// The erase syncs the page file's folder after the delete; where that sync fails, the DISK
// ERROR dialog, and the page file gone whether the erase is tried again or given up.
TEST_F(PageSaveFailRun, AnEraseWhoseFolderCannotBeSyncedSaysSo) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string to_the_menu = std::string(kOpening) + "{UNTIL \"FILE STATUS\" 10}";
    for (const bool data_folder : {false, true})
        for (const char* answer : {"1", "2"}) {
            SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") + ", answer " +
                         answer);
            lay_out(data_folder, Before::OnePage);
            // The folder's syncs up to the main menu; the erase's comes next.
            const int before_erase = folder_syncs(to_the_menu);
            ASSERT_GE(before_erase, 0);
            lay_out(data_folder, Before::OnePage);
            const std::string keys = to_the_menu + "6{ENTER}ERASE{ENTER}{UNTIL \"DISK ERROR\" 10}" +
                                     answer +
                                     "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";
            const auto outcome = run({{"fsync", "EIO"}}, keys, false, before_erase + 1, folder_);
            ASSERT_EQ(outcome.run, FailRun::Failed)
                << outcome.status << read_file(work("screen.txt"));
            ASSERT_EQ(outcome.status, 0) << read_file(work("screen.txt"));
            EXPECT_FALSE(fs::exists(page_file_));
        }
}

// Inventory, given up after the sync of the lines (the first) or of the flag (the second)
// failed: the count file byte for byte as before, its lines and flag both.
TEST_F(PageSaveFailRun, ASlipGivenUpLeavesTheFileAsItWas) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    for (const bool data_folder : {false, true})
        for (const int failing_sync : {1, 2}) {
            SCOPED_TRACE(std::string(data_folder ? "data folder" : "no data folder") + ", sync " +
                         std::to_string(failing_sync) + " failing");
            lay_out(data_folder, Before::Missing, true);
            const std::string before = read_file(page_file_);
            const std::string keys =
                "x{ENTER}x{UNTIL \"FILE STATUS\" 10}3{ENTER}{ENTER}42{ENTER}5{ENTER}"
                "{F3}{UNTIL \"DISK ERROR\" 10}2";
            const auto outcome = run({{"fsync", "EIO"}}, keys, true, failing_sync);
            ASSERT_EQ(outcome.run, FailRun::Failed)
                << outcome.status << read_file(work("screen.txt"));
            ASSERT_EQ(outcome.status, 3) << read_file(work("screen.txt"));
            EXPECT_EQ(read_file(page_file_), before);
        }
}

}  // namespace
