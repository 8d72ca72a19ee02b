// The creation of the kitchen's order store at its first start, cut short: killed before
// each of its file writes, or stopped by a file-size limit (a full disk). The store is then
// missing or empty, never part-made, or else whole; and the next start builds it whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kitchen/order_store.h"
#include "new_station.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/kill_run.h"
#include "support/process.h"
#include "support/program_test.h"
#include "support/save_fail_run.h"

namespace kitchen_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// The store as its creation writes it.
std::string CreatedStore() {
    std::string store(size_t(kitchen::kStoreRecords) * 40, ' ');
    for (int s = 1; s <= 160; ++s)
        store.replace(size_t(kitchen::SlotHeaderRecord(s) - 1) * 40, 40,
                      kitchen::CreatedHeaderRecord());
    return store;
}

class KitchenStoreCreationKillRun : public testing_support::WorkFolderTest {
protected:
    // A new kitchen station: the program, its settings and the store file; no order store.
    void LayOut() {
        fs::remove_all(station_);
        fs::create_directories(station_ + "/DATA");
        program_ = testing_support::install_program("kitchen", station_);
        ASSERT_FALSE(program_.empty());
        WriteStationFiles(station_);
    }

    // A whole run of the program (no kill, no limit): its exit status.
    int StartAndQuit() {
        return testing_support::run_process(
            program_, {}, station_, {"CONSOLE_KEYS=" + keys_, "CONSOLE_SCREEN=" + screen_, kClock});
    }

    // The names in the station's folder.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(station_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    void SetUp() override { testing_support::write_file(keys_, kStartAndQuit); }

    // The station's folder, laid out anew for each run beside the working folder.
    const std::string station_ = folder_ / "station";
    const std::string keys_ = folder_ / "keys.txt";
    const std::string screen_ = folder_ / "screen.txt";
    const std::string store_ = station_ + "/SHOP.KT2";
    std::string program_;
};

TEST_F(KitchenStoreCreationKillRun, ACrashLeavesNoPartMadeStoreAndTheNextStartBuildsIt) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string whole = CreatedStore();
    const int killed = testing_support::kill_before_each_file_write(
        [&](const std::string& call, int n) {
            LayOut();
            return testing_support::run_killed_before(call, n, program_, {}, station_,
                                                      {"CONSOLE_KEYS=" + keys_, kClock});
        },
        [&](const std::string& call, int n) {
            SCOPED_TRACE("killed before " + call + " call " + std::to_string(n));
            const std::string left = read_file(store_);
            EXPECT_TRUE(left.empty() || left == whole) << left.size() << " bytes";
            ASSERT_EQ(StartAndQuit(), 0) << read_file(screen_);
            EXPECT_TRUE(read_file(store_) == whole);
        });
    EXPECT_TRUE(testing_support::swept(killed));
}

TEST_F(KitchenStoreCreationKillRun, ACreationStoppedByAFullDiskLeavesNoStoreAndShowsTheBox) {
    LayOut();
    std::vector<std::string> names = Names();
    const std::string keys = folder_ / "limited.txt";
    testing_support::write_file(keys,
                                "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}"
                                "{ENTER}{UNTIL \"Unhandled Error #61\" 10}{SNAP}n");
    // 600 blocks of 512 bytes: room for the small files, not for the 1,326,640-byte store;
    // the signal of an oversized write ignored, so the write fails as on a full disk.
    const int status = testing_support::run_process(
        "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 600; exec ./kitchen"}, station_,
        {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen_, kClock});
    const std::string snaps = read_file(screen_);
    EXPECT_EQ(status, 2) << snaps;  // N in the box ends the program
    EXPECT_NE(snaps.find("OPEN SHOP.KT2"), std::string::npos) << snaps;
    EXPECT_NE(snaps.find("Disk full"), std::string::npos) << snaps;

    // Nothing of the store but the empty file its first open made; no temporary left.
    EXPECT_EQ(read_file(store_).size(), 0u);
    names.push_back("SHOP.KT2");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(), names);

    ASSERT_EQ(StartAndQuit(), 0) << read_file(screen_);
    EXPECT_TRUE(read_file(store_) == CreatedStore());
}

// Each file-changing call of the creation fails once in turn: the box says so, no part-made
// store is left, and the next start builds it whole.
TEST(KitchenStoreCreationFailRun, AFailedCallLeavesNoPartMadeStoreAndIsShown) {
    if (!testing_support::unaimed_fail_runs_possible())
        GTEST_SKIP() << testing_support::kUnaimedFailRunsSkip;
    testing_support::SaveKillRun creation{
        "the order store's creation",
        "kitchen",
        [](const std::string& box) {
            return "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}" + box +
                   "{UNTIL \"[  1]\" 10}{ESC}{UNTIL \"Restart program.\" 10}1x";
        },
        [](const std::string& station) {
            fs::create_directories(station + "/DATA");
            WriteStationFiles(station);
        },
        "SHOP.KT2",
        "",
        CreatedStore(),
        // The data folder's write test failing at the start is a folder that cannot be
        // written: the setup screen opens.
        {"KITCHEN SETUP"}};
    testing_support::expect_saves_survive_failed_calls({creation});
}

}  // namespace
}  // namespace kitchen_test
