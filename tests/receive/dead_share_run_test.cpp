// The built receive program with the store's data folder on a share that stops answering:
// each open there gives up within its bound, the station shows the failure and takes the
// next key, and once the share answers again the work is done once and no lock file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dead_share_run.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

constexpr long kPageRecordBytes = 792;

// The installed receive in the working folder with the store MAIN, whose data folder SHARE
// (a link to the dead share) holds its stock table and index.
class ReceiveOnADeadShare : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testing_support::install_program("receive", folder_.path()), "");
        backing_ = folder_ / "backing";
        fs::create_directory(backing_);
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = {testing_support::stock_item(1, 42, "BLUE WIDGET", 199)};
        testing_support::write_stock_table(backing_, "MAIN", table);
        testing_support::StoreFileImage store;
        store.data_folder = "SHARE";
        testing_support::write_store_file(folder_ / "MAIN.POS", store);
        share_.emplace(backing_);
        if (!share_->mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
        fs::create_directory_symlink(share_->path(), folder_ / "SHARE");
    }
    int run(const std::string& keys, testing_support::ShareTimes times) {
        return testing_support::run_on_dead_share(folder_ / "receive", folder_.path(), keys,
                                                  *share_, times, screens);
    }
    bool shown(const std::string& text) const { return screens.find(text) != std::string::npos; }
    // The files of the data folder whose names begin with `lead` (lock files: "_").
    int files_beginning(const std::string& lead) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(backing_))
            if (e.path().filename().string().rfind(lead, 0) == 0) ++n;
        return n;
    }

    testing_support::TempFolder folder_;
    std::string backing_;
    std::optional<testing_support::DeadShare> share_;
    std::string screens;
};

constexpr char kToTheMenu[] = "x{ENTER}{UNTIL \"FILE STATUS\" 10}";
constexpr char kToTheEnd[] = "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";

TEST_F(ReceiveOnADeadShare, APageSaveGivesTheDiskErrorAndSavesOnceWhenTheShareIsBack) {
    // Snapshot 1: the page typed, the share goes; 2: the dialog, the share comes back.
    const int status = run(std::string(kToTheMenu) +
                               "3{ENTER}acme supply{ENTER}1234{ENTER}1{TAB}42{ENTER}5{ENTER}"
                               "{SNAP}{WAIT 1}{F3}{UNTIL \"DISK ERROR\" 3}{SNAP}{WAIT 2}"
                               "1{UNTIL \"PAGE SAVED\" 10}{SNAP}x{ESC}{ESC}x" +
                               kToTheEnd,
                           {.block_at = 1, .unblock_at = 2});
    ASSERT_EQ(status, 0) << screens;
    const auto snaps = testing_support::snapshots(screens);
    ASSERT_GE(snaps.size(), 3u);
    EXPECT_NE(snaps[1].find("DISK ERROR"), std::string::npos) << snaps[1];
    EXPECT_NE(snaps[2].find("PAGE SAVED"), std::string::npos) << snaps[2];
    // The header and the one page: saved once.
    EXPECT_EQ(fs::file_size(backing_ + "/MAIN.RCV"), 2u * kPageRecordBytes);
    EXPECT_EQ(files_beginning("_"), 0) << "a lock file stays";
}

}  // namespace
