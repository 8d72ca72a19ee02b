// The first save of a receiving file killed before each of its file writes, with a data
// folder (the update lock file) and without one (the open itself locked): the page file is
// missing or empty, or holds the header and the whole page; never a header alone. A station
// that saves again then leaves the header and whole pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "receive/page_file.h"
#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace page_test {
namespace {

using receive::kPageRecordBytes;

// Checks that `bytes` are a receiving file of a header and `pages` copies of the worker's
// page 1 (station 1).
void ExpectHeaderAndPages(const std::string& bytes, int pages) {
    ASSERT_EQ(bytes.size(), size_t(kPageRecordBytes) * size_t(pages + 1));
    const std::string header = bytes.substr(0, kPageRecordBytes);
    EXPECT_EQ(header,
              receive::PageFileHeaderRecord(false, header.substr(0, 10), header.substr(12, 6)));
    EXPECT_NE(header.substr(0, 10), std::string(10, '\0'));
    for (int p = 1; p <= pages; ++p) {
        const std::string rec = bytes.substr(size_t(p) * kPageRecordBytes, kPageRecordBytes);
        const receive::PageSummary s = receive::GetPageSummary(rec);
        EXPECT_EQ(s.invoice, 1);
        EXPECT_EQ(s.page, 1);
        receive::LineStocks stock{};
        receive::LinePiecesArray pieces{};
        receive::GetPageLines(rec, stock, pieces);
        EXPECT_EQ(stock[60], 100000.0 + 100 + 60) << "page " << p;
        EXPECT_EQ(pieces[60], 60000) << "page " << p;
    }
}

TEST(PageSaveKillRun, TheFirstPageComesWithItsHeaderOrNotAtAll) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string worker = testing_support::built_programs_folder() + "/page_save_worker";
    for (const bool here : {false, true}) {
        SCOPED_TRACE(here ? "without a data folder" : "with a data folder");
        testing_support::TempFolder base;
        const std::string folder = base / "station";
        const std::string page_file = folder + "/MYSTORE.RCV";
        std::vector<std::string> args = {here ? folder : folder + "/", "1", "1"};
        if (here) args.push_back("here");
        const int killed = testing_support::kill_before_each_file_write(
            [&](const std::string& call, int n) {
                std::filesystem::remove_all(folder);
                std::filesystem::create_directory(folder);
                return testing_support::run_killed_before(call, n, worker, args, folder);
            },
            [&](const std::string& call, int n) {
                SCOPED_TRACE("killed before " + call + " call " + std::to_string(n));
                const std::string left = testing_support::read_file(page_file);
                const int pages = left.empty() ? 0 : 1;
                if (pages == 1) ExpectHeaderAndPages(left, 1);
                // The station saves the page again. A lock file the killed run left would
                // only be taken over after 5 s of real time (tested with the lock itself).
                std::filesystem::remove(folder + "/_YSTORE.RCV");
                ASSERT_EQ(testing_support::run_process(worker, args, folder), 0);
                ExpectHeaderAndPages(testing_support::read_file(page_file), pages + 1);
            });
        EXPECT_TRUE(testing_support::swept(killed));
    }
}

}  // namespace
}  // namespace page_test
