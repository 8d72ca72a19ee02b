// The page save: the bytes of the page file after each kind of save, the disk-error path,
// and two stations appending pages at the same time.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "common/bytes.h"
#include "common/datafile.h"
#include "page_fixture.h"
#include "support/file_size_limit.h"
#include "receive/steps.h"

// posix_spawn hands this environment to each worker, so the workers see the same settings as the
// test program.
extern char** environ;

namespace page_test {
namespace {

using receive::GetPageLines;
using receive::GetPageSummary;
using receive::Step;

// The fixture's save() runs SavePage through the key script and records, through the key hook,
// whether "PAGE SAVED" or the disk-error dialog ever showed.
class PageSaveTest : public PageFileTest {
protected:
    // A receiving page in the editor: a few lines and the header as typed.
    void fill_page(const std::string& vendor, const std::string& invoice, const std::string& page) {
        auto& st = receive::state();
        st.HeaderFields[1] = vendor;
        st.HeaderFields[2] = invoice;
        st.HeaderFields[3] = page;
        // Clearing every line first keeps lines of a page saved earlier in the same test out of
        // this one.
        st.LineStock.fill(0);
        st.LinePieces.fill(0);
        st.LineStock[1] = 42;
        st.LinePieces[1] = 5000;
        // A 14-digit stock number and negative pieces check that extreme values come back
        // unchanged from the record.
        st.LineStock[60] = 12345678901234.0;
        st.LinePieces[60] = -250;
    }

    // Runs the save; `keys` answer its dialogs and the "PAGE SAVED" key wait.
    Step save(const std::string& keys = "x") {
        Step next = Step::SavePage;
        // Both flags are reset on each call because one test may save several times.
        saw_saved_ = false;
        saw_dialog_ = false;
        // The screen is checked at each key wait, since the dialog or "PAGE SAVED" text is gone by
        // the time run returns.
        h().on_key([&](size_t) {
            saw_saved_ = saw_saved_ || h().shows("PAGE SAVED");
            saw_dialog_ = saw_dialog_ || h().shows("DISK ERROR");
        });
        EXPECT_EQ(run(keys, [&] { next = receive::SavePage(); }), 0);
        return next;
    }

    bool saw_saved_ = false;
    bool saw_dialog_ = false;
};

TEST_F(PageSaveTest, FirstPageMakesTheHeaderAndRecordTwo) {
    fill_page("Acme Supply", "0042", "");
    EXPECT_EQ(save(), Step::HeaderNextPage);
    EXPECT_TRUE(saw_saved_);

    const std::string bytes = page_bytes();
    // 1584 bytes are two 792-byte records: the header and the first page.
    ASSERT_EQ(bytes.size(), 1584u);
    EXPECT_EQ(record(1), receive::PageFileHeaderRecord(false, "12-15-2026", "10:00a"));
    // The date fills 10 bytes and two NULs follow; the time "10:00a" gets four spaces and two
    // NULs.
    EXPECT_EQ(bytes.substr(0, 24), std::string("12-15-2026\0\0"
                                               "10:00a    \0\0",
                                               24));

    const std::string page = record(2);
    const auto s = GetPageSummary(page);
    EXPECT_EQ(s.invoice, 42);  // leading zeros are not kept
    EXPECT_EQ(s.page, 0);      // an empty page number is 0
    // The vendor is padded with spaces to 36 characters (11 letters + 25 spaces).
    EXPECT_EQ(s.vendor, "Acme Supply" + std::string(25, ' '));
    EXPECT_EQ(s.date, "12-15-2026");
    EXPECT_EQ(s.time, "10:00a");
    EXPECT_EQ(page.substr(60, 12), zeros(12));
    receive::LineStocks stock{};
    receive::LinePiecesArray pieces{};
    GetPageLines(page, stock, pieces);
    EXPECT_EQ(stock, receive::state().LineStock);
    EXPECT_EQ(pieces, receive::state().LinePieces);

    const auto& st = receive::state();
    EXPECT_EQ(st.PageCount, 1);
    EXPECT_EQ(st.CurrentPage, 0);
    EXPECT_EQ(st.HeaderFields[1], "Acme Supply");
    EXPECT_EQ(st.HeaderFields[2], "0042");
    EXPECT_EQ(st.HeaderFields[3], "");
    // After a new page the cursor waits on the page-number field (3) of the same header, ready for
    // the invoice's next page.
    EXPECT_EQ(st.CurrentHeaderField, 3);
    EXPECT_FALSE(lock_file_present());

    // The next new page of the same invoice follows as record 3.
    receive::state().HeaderFields[3] = "2";
    EXPECT_EQ(save(), Step::HeaderNextPage);
    // 2376 = 3 × 792: the second new page is appended as record 3 and record 2 is left as it was.
    EXPECT_EQ(page_bytes().size(), 2376u);
    EXPECT_EQ(record(2), page);
    EXPECT_EQ(GetPageSummary(record(3)).page, 2);
    EXPECT_EQ(receive::state().PageCount, 2);
}

TEST_F(PageSaveTest, ListedPageIsRewrittenInPlace) {
    for (const char* p : {"1", "2", "3"}) {
        fill_page("V", "7", p);
        save();
    }
    const std::string before = page_bytes();
    // Three saved pages plus the header give 3168 = 4 × 792 bytes.
    ASSERT_EQ(before.size(), 3168u);

    // The restart moves the clock, so the rewritten record carries the new date and " 1:05p" for
    // 13:05.
    restart("12-16-2026 13:05:00");
    auto& st = receive::state();
    // CurrentPage 2 selects listed page 2, which is record 3 of the file, so only bytes 1584 to
    // 2375 may change.
    st.CurrentPage = 2;
    fill_page("OTHER VENDOR", "8", "9");
    st.LinePieces[1] = 2500;
    EXPECT_EQ(save(), Step::PageList);

    const std::string after = page_bytes();
    ASSERT_EQ(after.size(), 3168u);
    EXPECT_EQ(after.substr(0, 2 * 792), before.substr(0, 2 * 792));
    EXPECT_EQ(after.substr(3 * 792), before.substr(3 * 792));
    const auto s = GetPageSummary(record(3));
    EXPECT_EQ(s.vendor.substr(0, 12), "OTHER VENDOR");
    EXPECT_EQ(s.page, 9);
    EXPECT_EQ(s.date, "12-16-2026");
    EXPECT_EQ(s.time, " 1:05p");
    EXPECT_EQ(common::Int32At(record(3), 73 + 8), 2500);
    // A rewrite in place never changes PageCount and never adds a record.
    EXPECT_EQ(st.PageCount, 3);
    EXPECT_EQ(st.CurrentPage, 0);
}

class CountSlipSaveTest : public PageSaveTest {
protected:
    void SetUp() override {
        // Count mode; the file starts as count_file() with a few slip flags set and a byte marked
        // inside slip 600's record.
        set_mode(true);
        file_ = count_file();
        file_[104] = 1;              // slip 5 entered
        file_[792 + 100 + 199] = 0;  // slip 600 not yet
        file_[792 + 100 + 250] = 1;  // slip 751 entered: record 2 differs from record 1
        file_[size_t(792 * (receive::CountSlipRecord(600) - 1) + 3)] = 'm';  // a mark in 1-72
        write_file(page_path(), file_);
    }
    std::string file_;
};

TEST_F(CountSlipSaveTest, SlipSixHundredSetsFileByte992Only) {
    auto& st = receive::state();
    st.CurrentPage = 600;
    st.LineStock[1] = 42;
    st.LinePieces[1] = 5000;
    st.LineStock[2] = 43;
    st.LinePieces[2] = 250;
    EXPECT_EQ(save(), Step::CountSlipMap);
    EXPECT_TRUE(saw_saved_);

    const std::string after = page_bytes();
    // 722304 = 912 × 792: a count file keeps its full size whichever slip is saved.
    ASSERT_EQ(after.size(), 722304u);
    EXPECT_EQ(after[991], 1);
    std::string expected = file_;
    // Among the flag bytes only byte 992 (index 991) changes, so saving slip 600 touches only that
    // flag.
    expected[991] = 1;
    const size_t slip_at = size_t(792 * (receive::CountSlipRecord(600) - 1));
    std::string slip(792, '\0');
    // The slip record keeps its existing byte at offset 3; PutPageLines writes only the line
    // fields over it.
    slip[3] = 'm';
    receive::PutPageLines(slip, st.LineStock, st.LinePieces);
    expected.replace(slip_at, 792, slip);
    EXPECT_EQ(after.substr(0, 792), file_.substr(0, 792));  // record 1 untouched
    EXPECT_EQ(after, expected);
    EXPECT_EQ(st.SlipEntered[600], 1);
    EXPECT_FALSE(lock_file_present());
}

TEST_F(CountSlipSaveTest, ZeroTotalCountsAsNotEntered) {
    auto& st = receive::state();
    st.CurrentPage = 5;
    st.SlipEntered[5] = 1;
    st.LineStock[1] = 42;
    st.LinePieces[1] = 5000;
    st.LineStock[2] = 43;
    // The pieces total 5000 + (-5000) = 0, so the save clears slip 5's flag (byte 104 and
    // SlipEntered[5]) although lines are stored.
    st.LinePieces[2] = -5000;
    EXPECT_EQ(save(), Step::CountSlipMap);
    EXPECT_EQ(page_bytes()[104], 0);
    EXPECT_EQ(page_bytes().substr(792, 792), file_.substr(792, 792));
    EXPECT_EQ(st.SlipEntered[5], 0);
}

TEST_F(CountSlipSaveTest, MissingInventoryFileIsCreatedInFull) {
    std::filesystem::remove(page_path());
    auto& st = receive::state();
    st.CurrentPage = 910;
    st.LineStock[60] = 99;
    st.LinePieces[60] = 1000;
    EXPECT_EQ(save(), Step::CountSlipMap);
    const std::string after = page_bytes();
    ASSERT_EQ(after.size(), 722304u);
    // Without a count file the save creates all 722304 bytes: a header with the count flag, a copy
    // of it with slip 910's flag set, zeros, and the slip's lines.
    const std::string header = receive::PageFileHeaderRecord(true, "12-15-2026", "10:00a");
    std::string h2 = header;
    h2[100 + 409] = 1;  // slip 910's flag
    EXPECT_EQ(after.substr(0, 792), header);
    // Unlike the receiving header, the count header pads the date with spaces instead of NULs.
    EXPECT_EQ(after.substr(0, 12), "12-15-2026  ");
    EXPECT_EQ(after.substr(792, 792), h2);
    EXPECT_EQ(common::DoubleAt(after, int(722304 - 12) + 1), 99);
    EXPECT_EQ(after.substr(1584, 722304 - 1584 - 12), zeros(722304 - 1584 - 12));
}

TEST_F(PageSaveTest, FailedOpenShowsTheDialogNeverPageSaved) {
    // A data path to a folder that does not exist makes the open fail; key "2" answers the dialog.
    common::shared().DataPath = data_.path() + "/GONE/";
    fill_page("V", "1", "1");
    receive::state().CurrentPage = 0;
    const auto lines = receive::state().LinePieces;
    EXPECT_EQ(save("2"), Step::EditorCommon);
    EXPECT_TRUE(saw_dialog_);
    EXPECT_FALSE(saw_saved_);
    EXPECT_FALSE(h().shows("PAGE SAVED"));
    // A failed save leaves the editor's lines and header as typed and moves the cursor back to
    // field 1.
    EXPECT_EQ(receive::state().LinePieces, lines);
    EXPECT_EQ(receive::state().HeaderFields[3], "1");
    EXPECT_EQ(receive::state().CurrentHeaderField, 1);
}

// A disk on which nothing grows past the size of a lock file: every write of the page file
// fails as on a full disk.
constexpr rlim_t kFullDisk = sizeof common::kLockContent - 1;

TEST_F(PageSaveTest, FailedWriteShowsTheDialogNeverPageSaved) {
    write_file(page_path(), "");
    fill_page("V", "1", "1");
    {
        // The size limit applies only inside this block, so the checks below run without it.
        testing_support::FileSizeLimit full(kFullDisk);
        EXPECT_EQ(save("2"), Step::EditorCommon);
    }
    EXPECT_TRUE(saw_dialog_);
    EXPECT_FALSE(saw_saved_);
    // The lock file is removed even when the write fails.
    EXPECT_FALSE(lock_file_present());
}

TEST_F(PageSaveTest, AFailedFirstSaveLeavesAFileItDidNotCreate) {
    write_file(page_path(), "");  // there, empty, and the disk is full
    fill_page("V", "1", "1");
    {
        testing_support::FileSizeLimit full(kFullDisk);
        EXPECT_EQ(save("2"), Step::EditorCommon);
    }
    // A page file that existed before the save stays in place after the save fails.
    EXPECT_TRUE(testing_support::file_present(page_path()));
}

TEST_F(PageSaveTest, AFailedFirstSaveRemovesTheFileItCreated) {
    // A disk that is full after the header record: the page itself cannot be written.
    fill_page("V", "1", "1");
    // The size limit is set in a child process so the test program itself keeps writing freely.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 1000 bytes leave room for the 792-byte header but not for the page record, which would
        // end at byte 1584.
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        const bool ok = receive::WriteCurrentPage().ok;
        // The exit code is inverted: 0 means WriteCurrentPage reported the failure the test
        // expects.
        _exit(ok ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The page file this save created is removed again once its page cannot be written.
    EXPECT_FALSE(testing_support::file_present(page_path()));
    EXPECT_FALSE(lock_file_present());
}

// Without a data folder, a page-file name taken by a folder: the save and the creation of
// a count file report it in the disk-error dialog, never in the unhandled-error box.
TEST_F(PageSaveTest, AnOpenThatFailsWithoutADataFolderGoesToTheDialog) {
    const auto old_cwd = std::filesystem::current_path();
    // With an empty DataPath the page file is opened relative to the working folder, so the test
    // moves into the data folder and moves back at the end.
    std::filesystem::current_path(data_.path());
    for (const bool inventory : {false, true}) {
        common::shared().DataPath.clear();
        set_mode(inventory);
        // A directory takes the page file's name, so the open fails in both modes.
        std::filesystem::create_directory(page_path());
        bool unhandled = false;
        h().on_key([&](size_t) { unhandled = unhandled || h().shows("Unhandled"); });
        if (inventory) {
            // In count mode CheckPageFile creates the count file, which hits the same failing
            // open.
            EXPECT_EQ(run("2", [] { receive::CheckPageFile(); }), 0);
        } else {
            fill_page("V", "1", "1");
            Step next = Step::SavePage;
            EXPECT_EQ(run("2", [&] { next = receive::SavePage(); }), 0);
            EXPECT_EQ(next, Step::EditorCommon);
        }
        EXPECT_FALSE(unhandled) << inventory;
        EXPECT_FALSE(h().shows("Unhandled")) << inventory;
        // The directory is left as it was; nothing deletes it to make room for the file.
        EXPECT_TRUE(std::filesystem::is_directory(page_path())) << inventory;
    }
    std::filesystem::current_path(old_cwd);
}

TEST_F(PageSaveTest, ChoiceOneSavesAgainOnceTheProblemIsFixed) {
    const std::string folder = data_.path() + "/LATER";
    common::shared().DataPath = folder + "/";
    fill_page("V", "1", "1");
    bool dialog = false;
    // The hook runs before key 0 ("1") is handed over, so the folder exists when choice 1 retries
    // the save; "x" then answers the "PAGE SAVED" wait.
    h().on_key([&](size_t index) {
        if (index == 0) {
            dialog = h().shows("DISK ERROR");
            std::filesystem::create_directory(folder);  // the user plugs the share back in
        }
    });
    Step next = Step::SavePage;
    EXPECT_EQ(run("1x", [&] { next = receive::SavePage(); }), 0);
    EXPECT_TRUE(dialog);
    EXPECT_EQ(next, Step::HeaderNextPage);
    EXPECT_EQ(read_file(folder + "/MYSTORE.RCV").size(), 1584u);
}

// The worker beside this test program (both are built into the same folder).
std::string worker_program() {
    char buf[PATH_MAX];
    // readlink adds no NUL, so its count sets the length; on failure the name is empty and the
    // result is just "page_save_worker".
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.find_last_of('/') + 1) + "page_save_worker";
}

// `here`: the worker runs in `folder` without a data folder.
pid_t spawn_worker(const std::string& folder, int worker, int pages, bool here = false) {
    const std::string program = worker_program();
    const std::string id = std::to_string(worker), count = std::to_string(pages);
    std::string here_arg = "here";
    // The arguments are folder, worker number and page count, with "here" added for a worker that
    // runs without a data folder.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(folder.c_str()), const_cast<char*>(id.c_str()),
                               const_cast<char*>(count.c_str())};
    if (here) argv.push_back(here_arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // No file actions or spawn attributes are given, so the worker inherits the test's open files
    // and working folder.
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0)
        << program;
    return pid;
}

// Runs `stations` workers of `pages` pages each at once and waits for them.
void run_stations(const testing_support::TempFolder& folder, int stations, int pages, bool here) {
    std::vector<pid_t> workers;
    for (int w = 1; w <= stations; ++w)
        workers.push_back(spawn_worker(here ? folder.path() : folder.data_path(), w, pages, here));
    for (pid_t pid : workers) {
        int status = -1;
        // Every worker must exit with 0 before the page file is checked.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// Every page of every station once, whole, in the page file `bytes`.
void expect_every_page_once(const std::string& bytes, int stations, int pages) {
    // The file must hold exactly the header plus one record per page of every station: 2 × 40
    // pages give 81 records.
    ASSERT_EQ(bytes.size(), size_t(792 * (stations * pages + 1)));
    std::set<std::pair<int, int>> seen;
    for (long r = 2; r <= stations * pages + 1; ++r) {
        const std::string rec = bytes.substr(size_t(r - 1) * 792, 792);
        const auto s = GetPageSummary(rec);
        // Each worker writes its own number as the invoice, so vendor, stock numbers and pieces
        // can all be checked from the summary.
        EXPECT_EQ(s.vendor.substr(0, 10), "STATION " + std::to_string(s.invoice) + " ");
        receive::LineStocks stock{};
        receive::LinePiecesArray pieces{};
        GetPageLines(rec, stock, pieces);
        for (int k = 1; k <= receive::kLinesPerPage; ++k) {
            ASSERT_EQ(stock[size_t(k)], s.invoice * 100000.0 + s.page * 100 + k) << r;
            ASSERT_EQ(pieces[size_t(k)], 1000 * k) << r;
        }
        // With the size check above, a page written twice also means another page is missing.
        EXPECT_TRUE(seen.insert({s.invoice, s.page}).second) << "page twice: record " << r;
    }
    EXPECT_EQ(seen.size(), size_t(stations * pages));
}

TEST_F(PageFileTest, TwoStationsAppendingPagesKeepEveryPage) {
    constexpr int kPages = 40;
    run_stations(data_, 2, kPages, false);
    expect_every_page_once(page_bytes(), 2, kPages);
    // No lock file may be left behind once all workers have exited.
    EXPECT_FALSE(lock_file_present());
}

TEST_F(PageFileTest, ThreeStationsWithoutADataFolderKeepEveryPage) {
    // Stations that run one shared program folder: no lock file, the open itself locked.
    constexpr int kPages = 150;
    // 3 stations of 150 pages each give 451 records and 357192 bytes.
    run_stations(data_, 3, kPages, true);
    expect_every_page_once(page_bytes(), 3, kPages);
    // MYSTORE.RCV must be the only entry: these stations lock by opening the page file itself and
    // leave no other file behind.
    EXPECT_EQ(std::filesystem::directory_iterator(data_.path())->path().filename(), "MYSTORE.RCV");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace page_test
