// One whole run of the built kitchen program with three orders waiting: banner, title
// screen, a line marked, the next order deleted, back to the first pair, the quit menu, the
// end. The order store is checked byte by byte and the screen by its rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/screen_text.h"
#include "kitchen/order_store.h"
#include "kitchen/transfer_file.h"
#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "support/fixtures_transfer.h"
#include "support/program_run.h"
#include "scripted_run_fixture.h"

namespace kitchen_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::transfer_item;
using testing_support::TransferOrder;

TEST_F(KitchenScriptedRun, ThreeOrdersAreShownMarkedDeletedAndKept) {
    const std::string keys = work("keys.txt");
    const std::string screen = work("screen.txt");
    // Each UNTIL holds back the keys after it until its text is on screen, so every key reaches
    // the screen that reads it; SNAP writes the screen into the screen file.
    testing_support::write_file(keys,
                                "{UNTIL \"Press any key.\" 10}x"           // banner
                                "{UNTIL \"[ENTER] to start.\" 10}{ENTER}"  // title screen
                                "{UNTIL \"TRANS 10002\" 10}{SNAP} {RIGHT}{DEL}{CTRL+END}{SNAP}"
                                "{ESC}{UNTIL \"Restart program.\" 10}1x");
    // The environment gives the run its keys, its screen file and a fixed clock, so the filed time
    // begins with 09:05.
    const int status = testing_support::RunProgram(
        program_,
        {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;
    // The check passes only if no DATA/SHOP.KIT is left after the run; the orders are read back
    // from SHOP.KT2 below.
    EXPECT_FALSE(fs::exists(work("DATA/SHOP.KIT")));

    const std::string store = read_file(work("SHOP.KT2"));
    // 1326640 bytes are 33166 records of 40 bytes.
    ASSERT_EQ(store.size(), 1326640u);
    // The time line as filed; the rest of the store is checked against it.
    const size_t time_at = size_t(kitchen::SlotTextRecord(1, 3) - 1) * 40;
    const std::string time_line = common::TrimTrailingBlanks(store.substr(time_at, 35));
    // rfind with position 0 is a starts-with test: only the hour and minute are fixed here, and
    // the trimmed line itself is reused below to build the expected slots.
    ASSERT_EQ(time_line.rfind("     TIME IN 09:05:", 0), 0u) << time_line;

    // The expected store starts all blanks; slots 3 to 160 get an empty header, and slots 1 and 2
    // each get a filed block of 205 records.
    std::string want(size_t(kitchen::kStoreRecords) * 40, ' ');
    for (int s = 3; s <= 160; ++s)
        want.replace(size_t(kitchen::SlotHeaderRecord(s) - 1) * 40, 40,
                     kitchen::CreatedHeaderRecord());
    want.replace(size_t(kitchen::SlotHeaderRecord(1) - 1) * 40, 205 * 40,
                 FiledSlot(orders_[0], time_line, "21"));
    // Slot 2 holds the third order: the second one was deleted and did not keep its place.
    want.replace(size_t(kitchen::SlotHeaderRecord(2) - 1) * 40, 205 * 40,
                 FiledSlot(orders_[2], time_line, "1"));
    // Comparing record by record makes a failure name one 1-based record instead of printing about
    // 1.3 MB.
    for (size_t at = 0; at < want.size(); at += 40)
        ASSERT_EQ(store.substr(at, 40), want.substr(at, 40)) << "record " << at / 40 + 1;

    // The screen after the last move: slots 1 and 2, the first line done.
    const size_t last = snaps.rfind("--- snap");
    ASSERT_NE(last, std::string::npos);
    const std::string shown = snaps.substr(snaps.find('\n', last) + 1);
    // Rows count from 1: row(3) skips two newlines and returns the text up to the next one.
    auto row = [&](int r) {
        size_t at = 0;
        for (int i = 1; i < r; ++i) at = shown.find('\n', at) + 1;
        return shown.substr(at, shown.find('\n', at) - at);
    };
    EXPECT_EQ(row(1).substr(0, 3), "** ");
    // Orders 10001 and 10003 side by side on one row show that 10002 is gone and the third order
    // moved up.
    EXPECT_NE(row(3).find("TRANS 10001   PARK 0001"), std::string::npos);
    EXPECT_NE(row(3).find("TRANS 10003   PARK 0003"), std::string::npos);
    EXPECT_NE(row(6).find("2     BURGER"), std::string::npos);
    EXPECT_NE(row(6).find("12     WINGS"), std::string::npos);
    EXPECT_EQ(row(5).substr(0, 5), "[  1]");
    EXPECT_EQ(row(21).substr(0, 5), "[  1]");
}

TEST_F(KitchenScriptedRun, ASecondStationInTheSameFolderRefusesToRun) {
    const std::string first_keys = work("first.txt");
    const std::string second_keys = work("second.txt");
    const std::string second_screen = work("second_screen.txt");
    testing_support::write_file(
        first_keys,
        "{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}"
        "{UNTIL \"TRANS 10001\" 10}{WAIT 4}{ESC}{UNTIL \"Restart program.\" 10}1x");
    testing_support::write_file(
        second_keys,
        "{WAIT 1}{UNTIL \"Press any key.\" 10}x{UNTIL \"[ENTER] to start.\" 10}{ENTER}"
        "{UNTIL \"another kitchen station\" 10}{SNAP}xx");
    // StartProgram returns at once with a positive handle, so both programs run at the same time.
    const int first = testing_support::StartProgram(program_, {"CONSOLE_KEYS=" + first_keys});
    ASSERT_GT(first, 0);
    const int second = testing_support::StartProgram(
        program_, {"CONSOLE_KEYS=" + second_keys, "CONSOLE_SCREEN=" + second_screen});
    // The second is awaited first, because it ends on its own while the first still holds the
    // store.
    EXPECT_EQ(testing_support::WaitProgram(second), 0) << read_file(second_screen);
    EXPECT_EQ(testing_support::WaitProgram(first), 0);
    EXPECT_NE(
        read_file(second_screen).find("The order store is in use by another kitchen station."),
        std::string::npos);
}

}  // namespace
}  // namespace kitchen_test
