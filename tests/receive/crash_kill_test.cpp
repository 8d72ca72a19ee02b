// The built receive program ended (SIGKILL) just before each of its calls that change files,
// in the stock table copy and in the creation of a count file, then started again: the
// files it finds are whole, and nothing it began is left behind.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/temporaries.h"
#include "receive/page_file.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::KillRun;
using testing_support::read_file;
using testing_support::write_file;

const std::string kClock = "CONSOLE_CLOCK=12-15-2026 09:05:00";

// Names of the temporaries' form in `folder`.
std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        con::TemporaryFields parts;
        if (con::parse_temporary_name(e.path().filename(), parts))
            out.push_back(e.path().filename());
    }
    return out;
}

// Dates every temporary in `folder` back by `minutes`, as if that much time had passed
// since the program was ended.
void age_temporaries(const std::string& folder, int minutes) {
    for (const std::string& name : temporaries_in(folder))
        fs::last_write_time(fs::path(folder) / name, fs::last_write_time(fs::path(folder) / name) -
                                                         std::chrono::minutes(minutes));
}

// A working folder with the installed receive and the stores its runs need.
class ReceiveKillRun : public testing_support::ProgramRunTest {
protected:
    ReceiveKillRun() : ProgramRunTest("receive") {}

    // Everything but the program removed from the working folder.
    void clear_work() const {
        for (const auto& e : fs::directory_iterator(work_))
            if (e.path().filename() != "receive") fs::remove_all(e.path());
    }
    void store(const std::string& folder, const std::string& name, int size_code,
               const std::string& description) const {
        testing_support::StockTableImage table;
        table.size_code = size_code;
        table.items = {testing_support::stock_item(1, 42, description, 199)};
        testing_support::write_stock_table(folder, name, table);
    }
    // Starts receive again (not killed) with `keys`; its exit status.
    int restart(const std::string& keys, const std::vector<std::string>& args = {}) const {
        write_file(work("restart-keys.txt"), keys);
        return testing_support::run_process(
            program_, args, work_,
            {"CONSOLE_KEYS=restart-keys.txt", "CONSOLE_SCREEN=restart-screen.txt", kClock}, 60);
    }
};

// ---- the copy of a stock table from another drive -------------------------------------------

class TableCopyKillRun : public ReceiveKillRun {
protected:
    const std::string drive_b_ = folder_ / "driveb";
    const std::vector<std::string> kExtensions = {".IDX", ".TBL", ".CAT"};

    // Two stores, so that the picker is shown; MAIN's old table in the working folder, its
    // new one on drive B.
    void lay_out() {
        clear_work();
        fs::remove_all(drive_b_);
        fs::create_directory(drive_b_);
        testing_support::write_store_file(work("MAIN.POS"), {});
        testing_support::write_store_file(work("ANNEX.POS"), {});
        store(work_, "ANNEX", 11, "ANNEX ITEM");
        store(work_, "MAIN", 11, "OLD ITEM");
        write_file(work("MAIN.CAT"), "old categories");
        store(drive_b_, "MAIN", 12, "NEW ITEM");
        write_file(drive_b_ + "/MAIN.CAT", "new categories");
        write_file(work("keys.txt"),
                   "x{ENTER}"                                       // banner, welcome
                   "{UNTIL \"Use arrow keys\" 10}{TAB}"             // picker: another drive
                   "3{ENTER}"                                       // copy from a drive
                   "{UNTIL \"Enter the drive letter\" 10}B{ENTER}"  // drive B
                   "{UNTIL \"Files have been copied.\" 10}x");      // the result
        if (old_.empty())
            for (const std::string& e : kExtensions) {
                old_.push_back(read_file(work("MAIN") + e));
                new_.push_back(read_file(drive_b_ + "/MAIN" + e));
            }
    }
    testing_support::KillOutcome killed_copy(const std::string& call, int n) {
        lay_out();
        return testing_support::run_killed_before(
            call, n, program_, {}, work_,
            {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", kClock,
             "CONSOLE_DRIVES=B=" + drive_b_});
    }
    // The copy with the nth call of `failed.call` failing once; the key script runs out at
    // the copy's result, which the last snapshot shows.
    testing_support::FailOutcome failed_copy(const testing_support::FailedCall& failed, int n) {
        lay_out();
        write_file(work("keys.txt"),
                   "x{ENTER}{UNTIL \"Use arrow keys\" 3}{TAB}3{ENTER}"
                   "{UNTIL \"Enter the drive letter\" 3}B{ENTER}");
        fs::remove(work("screen.txt"));
        return testing_support::run_failing_once(
            failed, n, program_, {}, work_,
            {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", kClock,
             "CONSOLE_DRIVES=B=" + drive_b_});
    }
    // The copy with two of its renames, the `first` and the `second`, failing with EIO (the
    // key script as failed_copy's): how many of them failed; -1 when the run did not end.
    int copy_with_two_failed_renames(int first, int second) {
        lay_out();
        write_file(work("keys.txt"),
                   "x{ENTER}{UNTIL \"Use arrow keys\" 3}{TAB}3{ENTER}"
                   "{UNTIL \"Enter the drive letter\" 3}B{ENTER}");
        fs::remove(work("screen.txt"));
        char log_name[] = "/tmp/two_renames.XXXXXX";
        const int log_fd = mkstemp(log_name);
        if (log_fd < 0) return -1;
        close(log_fd);
        const std::string when = std::to_string(first) + ".." + std::to_string(second) + "+" +
                                 std::to_string(second - first);
        testing_support::Process p(
            "/usr/bin/strace",
            {"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log_name, "-e", "trace=rename",
             "-e", "inject=rename:error=EIO:when=" + when, program_},
            work_,
            {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", kClock,
             "CONSOLE_DRIVES=B=" + drive_b_});
        int status = -1;
        const bool ended = p.started() && p.wait(60, status);
        std::ifstream in(log_name);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        unlink(log_name);
        if (!ended || status < 0) return -1;
        int injected = 0;
        for (size_t at = log.find("(INJECTED)"); at != std::string::npos;
             at = log.find("(INJECTED)", at + 1))
            ++injected;
        return injected;
    }
    std::vector<std::string> tables() const {
        std::vector<std::string> out;
        for (const std::string& e : kExtensions) out.push_back(read_file(work("MAIN") + e));
        return out;
    }

    std::vector<std::string> old_, new_;
};

TEST_F(TableCopyKillRun, TheNextStartHasTheOldTableOrTheNewOneWholeAndNoCopyLeft) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    int made = 0;  // the runs of this part, judged with the other parts
    for (size_t place = 0; place < testing_support::kFileWriteCalls.size(); ++place) {
        if (!testing_support::in_sweep_part(place)) continue;
        const std::string& call = testing_support::kFileWriteCalls[place];
        int old_tables = 0, new_tables = 0, mixed = 0;
        const int killed = testing_support::kill_before_each_call(
            [&](int n) { return killed_copy(call, n); },
            [&](int n) {
                const std::string at = call + " #" + std::to_string(n);
                const std::vector<std::string> left = tables();
                mixed += left != old_ && left != new_ ? 1 : 0;
                // Started again long after: copies that were not all made are stale.
                age_temporaries(work_, 11);
                EXPECT_EQ(restart(""), 3) << at;
                const std::vector<std::string> now = tables();
                EXPECT_TRUE(now == old_ || now == new_) << at << ": an index beside another table";
                old_tables += now == old_ ? 1 : 0;
                new_tables += now == new_ ? 1 : 0;
                EXPECT_EQ(temporaries_in(work_), std::vector<std::string>{}) << at;
            },
            60);
        EXPECT_GE(killed, 0) << call;
        made += std::max(killed, 0);
        if (call == "rename" || call == "write") {
            // Ended before the copies were made, and after they were put in place.
            EXPECT_GT(old_tables, 0) << call;
            EXPECT_GT(new_tables, 0) << call;
        }
        // Ended between the renames of the copies, a mix the next start must put right.
        if (call == "rename") {
            EXPECT_GT(mixed, 0);
        }
    }
    EXPECT_TRUE(testing_support::swept(made));
}

// Each file-changing call of the copy fails once in turn: the working folder then holds the
// old table or the new one, before and after a restart, and the screen says which.
TEST_F(TableCopyKillRun, AFailedCallLeavesTheOldTableOrTheNewOneAndSaysWhich) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const int failed = testing_support::fail_each_file_write(
        [&](const testing_support::FailedCall& call, int n) { return failed_copy(call, n); },
        [&](const testing_support::FailedCall& call, int n) {
            const std::string at = call.call + " " + call.error + " #" + std::to_string(n);
            const std::vector<std::string> left = tables();
            const std::string shown = read_file(work("screen.txt"));
            EXPECT_TRUE(left == old_ || left == new_) << at << ": an index beside another table";
            // An empty screen: the failed call was the write of the snapshot itself.
            if (left == old_ && !shown.empty()) {
                EXPECT_TRUE(shown.find("was not copied") != std::string::npos ||
                            shown.find("DISK ERROR") != std::string::npos)
                    << at << "\n"
                    << shown;
            } else if (left == new_ && !shown.empty()) {
                EXPECT_NE(shown.find("Files have been copied."), std::string::npos) << at << "\n"
                                                                                    << shown;
            }
            age_temporaries(work_, 11);
            EXPECT_EQ(restart(""), 3) << at;
            const std::vector<std::string> now = tables();
            EXPECT_TRUE(now == old_ || now == new_) << at << ": a mix after the restart";
            if (left == old_ || left == new_) {
                EXPECT_TRUE(now == left) << at << ": the restart changed the tables";
            }
            EXPECT_EQ(temporaries_in(work_), std::vector<std::string>{}) << at;
        },
        60);
    EXPECT_TRUE(testing_support::swept(failed));
}

TEST_F(TableCopyKillRun, ARestartSoonAfterKeepsTheYoungCopiesOfACopyNotAllMade) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    // Killed before the rename that puts the first copy's list of renames in place: every
    // copy is made, but no list says so. A start right away leaves the copies alone (they
    // might be another station's copy in progress); one ten minutes on removes them.
    testing_support::KillOutcome outcome;
    for (int n = 1; n <= 20; ++n) {
        outcome = killed_copy("rename", n);
        ASSERT_NE(outcome.run, KillRun::Failed);
        if (outcome.run == KillRun::Ended) break;
        if (temporaries_in(work_).size() == 3 + 1) break;  // three copies and the list's own
    }
    ASSERT_EQ(outcome.run, KillRun::Killed);
    ASSERT_EQ(temporaries_in(work_).size(), 4u);
    EXPECT_EQ(restart(""), 3);
    EXPECT_EQ(temporaries_in(work_).size(), 4u);
    EXPECT_EQ(tables(), old_);
    age_temporaries(work_, 11);
    EXPECT_EQ(restart(""), 3);
    EXPECT_EQ(temporaries_in(work_), std::vector<std::string>{});
    EXPECT_EQ(tables(), old_);
}

// A call of the copy that fails once (the program goes on): the working folder holds the old
// table or the new one, the screen says which, and a start after that keeps it so.
TEST_F(TableCopyKillRun, ACallThatFailsOnceLeavesTheOldTableOrTheNewOneAndSaysWhich) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const testing_support::FailedCall calls[] = {
        {"rename", "EIO"}, {"unlink", "EIO"}, {"link", "EIO"}, {"fsync", "EIO"}};
    int made = 0;  // the runs of this part, judged with the other parts
    for (size_t place = 0; place < std::size(calls); ++place) {
        if (!testing_support::in_sweep_part(place)) continue;
        const testing_support::FailedCall& failed = calls[place];
        int said_old = 0;
        const int runs = testing_support::fail_each_call(
            [&](int n) {
                lay_out();
                // Either result ends the wait.
                write_file(
                    work("keys.txt"),
                    "x{ENTER}{UNTIL \"Use arrow keys\" 10}{TAB}3{ENTER}"
                    "{UNTIL \"Enter the drive letter\" 10}B{ENTER}{UNTIL \"copied.\" 10}{SNAP}x");
                return testing_support::run_failing_once(
                    failed, n, program_, {}, work_,
                    {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", kClock,
                     "CONSOLE_DRIVES=B=" + drive_b_});
            },
            [&](int n) {
                const std::string at = failed.call + " #" + std::to_string(n);
                const std::vector<std::string> left = tables();
                ASSERT_TRUE(left == old_ || left == new_)
                    << at << ": an index beside another table";
                const std::string screen = read_file(work("screen.txt"));
                const bool said_copied =
                    screen.find("Files have been copied.") != std::string::npos;
                const bool said_failed = screen.find("was not copied.") != std::string::npos;
                // Neither: the call that failed was another step's, which says so itself.
                if (said_copied || said_failed) {
                    EXPECT_NE(said_copied, said_failed) << at;
                    EXPECT_EQ(said_copied, left == new_) << at;
                    said_old += said_failed ? 1 : 0;
                }
                age_temporaries(work_, 11);
                EXPECT_EQ(restart(""), 3) << at;
                EXPECT_EQ(tables(), left) << at << ": changed by the next start";
                EXPECT_EQ(temporaries_in(work_), std::vector<std::string>{}) << at;
            },
            60);
        EXPECT_GT(runs, 0) << failed.call;
        made += std::max(runs, 0);
        // A failed rename of a copy puts the old files back.
        if (failed.call == "rename") {
            EXPECT_GT(said_old, 1);
        }
    }
    EXPECT_TRUE(testing_support::swept(made));
}

// ---- the creation of a count file ----------------------------------------------------------------

class CountFileKillRun : public ReceiveKillRun {
protected:
    void lay_out() const {
        clear_work();
        testing_support::write_store_file(work("MAIN.POS"), {});
        store(work_, "MAIN", 11, "ITEM");
        // Banner and welcome; the status check then creates the count file and waits.
        write_file(work("keys.txt"), "x{ENTER}");
    }
    std::string whole_count_file() const {
        const std::string header = receive::PageFileHeaderRecord(true, "12-15-2026", " 9:05a");
        std::string bytes = header + header;
        bytes.resize(size_t(receive::kCountFileBytes), '\0');
        return bytes;
    }
};

TEST_F(CountFileKillRun, TheNextStartCompletesTheCountFile) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string whole = whole_count_file();
    const std::string calls[] = {"pwrite64", "unlink"};
    int made = 0;  // the runs of this part, judged with the other parts
    for (size_t place = 0; place < std::size(calls); ++place) {
        if (!testing_support::in_sweep_part(place)) continue;
        const std::string& call = calls[place];
        int cut_short = 0;
        const int killed = testing_support::kill_before_each_call(
            [&](int n) {
                lay_out();
                return testing_support::run_killed_before(
                    call, n, program_, {"INV"}, work_,
                    {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", kClock});
            },
            [&](int n) {
                const std::string at = call + " #" + std::to_string(n);
                const std::string file = work("MAIN.INV");
                if (fs::exists(file) && fs::file_size(file) < whole.size()) ++cut_short;
                EXPECT_EQ(restart("x{ENTER}", {"INV"}), 3) << at;
                EXPECT_EQ(fs::file_size(file), whole.size()) << at;
                EXPECT_TRUE(read_file(file) == whole) << at;
            },
            100);
        EXPECT_GE(killed, 0) << call;
        made += std::max(killed, 0);
        if (call == "pwrite64") {
            EXPECT_GT(cut_short, 50);  // one kill before each block
        }
    }
    EXPECT_TRUE(testing_support::swept(made));
}

TEST_F(CountFileKillRun, AFailedCallIsShownAndTheNextStartCompletesTheCountFile) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string whole = whole_count_file();
    const std::string file = work("MAIN.INV");
    const int failed = testing_support::fail_each_file_write(
        [&](const testing_support::FailedCall& call, int n) {
            lay_out();
            // The count file's own calls: the start's listing is written and read back
            // silently (its text is kept in memory), whatever its sync says.
            return testing_support::run_failing_once(
                call, n, program_, {"INV"}, work_,
                {"CONSOLE_KEYS=keys.txt", "CONSOLE_SCREEN=screen.txt", kClock}, 60, file);
        },
        [&](const testing_support::FailedCall& call, int n) {
            const std::string at = call.call + " " + call.error + " #" + std::to_string(n);
            const std::string shown = read_file(work("screen.txt"));
            if (read_file(file) != whole || call.call == "fsync") {
                EXPECT_NE(shown.find("DISK ERROR"), std::string::npos) << at << "\n" << shown;
            }
            EXPECT_EQ(restart("x{ENTER}", {"INV"}), 3) << at;
            EXPECT_TRUE(read_file(file) == whole) << at;
        },
        100);
    EXPECT_TRUE(testing_support::swept(failed));
}

}  // namespace

namespace {

// Two renames of one copy failing (the copy's own and the put-back of the files before it,
// say): the working folder holds the old table or the new one at once, the screen says which,
// and a start after that keeps it so.
TEST_F(TableCopyKillRun, ARenameAndAPutBackThatFailBothLeaveTheOldTableOrTheNewOne) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    int both_failed = 0;
    for (const int apart : {1, 2})
        for (int first = 1; first <= 40; ++first) {
            const std::string at =
                "renames #" + std::to_string(first) + " and #" + std::to_string(first + apart);
            const int failed = copy_with_two_failed_renames(first, first + apart);
            ASSERT_GE(failed, 0) << at;
            if (failed == 0) break;  // the copy makes fewer renames
            both_failed += failed == 2 ? 1 : 0;
            const std::vector<std::string> left = tables();
            ASSERT_TRUE(left == old_ || left == new_) << at << ": an index beside another table";
            const std::string screen = read_file(work("screen.txt"));
            const bool said_copied = screen.find("Files have been copied.") != std::string::npos;
            const bool said_failed = screen.find("was not copied.") != std::string::npos;
            // Neither: a call of another step failed, which says so itself.
            if (said_copied || said_failed) {
                EXPECT_EQ(said_copied, left == new_) << at << "\n" << screen;
                EXPECT_EQ(said_failed, left == old_) << at << "\n" << screen;
            }
            age_temporaries(work_, 11);
            EXPECT_EQ(restart(""), 3) << at;
            EXPECT_EQ(tables(), left) << at << ": changed by the next start";
            EXPECT_EQ(temporaries_in(work_), std::vector<std::string>{}) << at;
        }
    EXPECT_GT(both_failed, 0);
}

// A start that finds the list of renames of a copy cut short, and cannot look at the first
// copy it names (its lstat fails with EIO): the list stays with every file it names, nothing
// is put in place, and the next start finishes the set.
TEST_F(TableCopyKillRun, ACopyThatCannotBeLookedAtKeepsTheListForTheNextStart) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    // Killed before the first rename after the list was put in place.
    std::string list;
    for (int n = 1; n <= 20 && list.empty(); ++n) {
        ASSERT_EQ(killed_copy("rename", n).run, KillRun::Killed) << n;
        for (const std::string& name : temporaries_in(work_))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ren") list = name;
        if (!list.empty()) {
            ASSERT_EQ(tables(), old_) << n;
        }
    }
    ASSERT_FALSE(list.empty());
    const std::string lines = read_file(work(list));
    const std::string first_copy = lines.substr(0, lines.find('/'));
    ASSERT_FALSE(first_copy.empty()) << lines;
    const auto sorted_temporaries = [this] {
        std::vector<std::string> names = temporaries_in(work_);
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> names_before = sorted_temporaries();

    write_file(work("restart-keys.txt"), "");
    const testing_support::FailOutcome outcome = testing_support::run_failing_once(
        {"newfstatat", "EIO"}, 1, program_, {}, work_,
        {"CONSOLE_KEYS=restart-keys.txt", "CONSOLE_SCREEN=restart-screen.txt", kClock}, 60,
        std::vector<std::string>{"./" + first_copy});
    ASSERT_EQ(outcome.run, testing_support::FailRun::Failed);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(tables(), old_);
    EXPECT_EQ(sorted_temporaries(), names_before);

    EXPECT_EQ(restart(""), 3);
    EXPECT_EQ(tables(), new_);
    EXPECT_EQ(temporaries_in(work_), std::vector<std::string>{});
}

}  // namespace
