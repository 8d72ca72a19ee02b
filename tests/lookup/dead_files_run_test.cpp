// The built lookup program with files that never answer in place of the register's files and
// of its own settings file (a FIFO without a writer stands for a dead share: its open does
// not return). Each gives its failed-open path and message, and the station goes on taking
// keys.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/fixtures_lookup.h"
#include "support/kill_run.h"
#include "support/process.h"
#include "shop_files.h"

namespace lookup_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

class DeadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testing_support::install_program("lookup", folder_.path()), "");
        data_ = folder_ / "DATA";
        fs::create_directory(data_);
        testing_support::LookupSettingsImage settings;
        settings.path = "DATA\\";
        settings.file_name = "SHOP";
        write_file(folder_ / "LOOKUP.DAT", testing_support::lookup_settings_bytes(settings));
        WriteShopFiles(data_, {testing_support::stock_item(1, 42, "BLUE WIDGET", 1234)},
                       {{"CARD2", 4075}});
    }
    void make_dead(const std::string& host) {
        fs::remove(host);
        ASSERT_EQ(mkfifo(host.c_str(), 0666), 0);
    }
    // Runs the program on `keys` (at most 30 s); its exit status, -1 when it hung.
    int run(const std::string& keys) {
        const std::string script = folder_ / "keys.txt";
        const std::string screen = folder_ / "screen.txt";
        write_file(script, keys);
        const int status =
            testing_support::run_process(folder_ / "lookup", {}, folder_.path(),
                                         {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen,
                                          "CONSOLE_CLOCK=12-15-2026 09:05:00"},
                                         30);
        screens = read_file(screen);
        return status;
    }
    bool shown(const std::string& text) const { return screens.find(text) != std::string::npos; }

    testing_support::TempFolder folder_;
    std::string data_;
    std::string screens;
};

constexpr char kToTheLookupScreen[] =
    "x{ENTER}{UNTIL \"6. Quit program.\" 10}1{ENTER}{UNTIL \"STOCK NUMBER\" 10}";
constexpr char kToTheEnd[] = "{ESC}{UNTIL \"6. Quit program.\" 10}6{ENTER}{UNTIL \"Goodbye.\" 10}x";

// The gift-card file's open does not answer: its error box and no answer, never "CARD NOT
// FOUND"; the lookup screen is back at once and the price check still works.
TEST_F(DeadFiles, AGiftCardFileThatNeverAnswersIsADiskNotReady) {
    make_dead(data_ + "/SHOP/SHOP.GFT");
    const int status = run(std::string(kToTheLookupScreen) +
                           "{F1}{UNTIL \"GIFT CARD ID\" 10}card2{ENTER}"
                           "{UNTIL \"Unhandled Error #71\" 10}{SNAP}y"
                           "{UNTIL \"STOCK NUMBER\" 10}{SNAP}"
                           "42{ENTER}{UNTIL \"BLUE WIDGET\" 10}{SNAP}" +
                           kToTheEnd);
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(shown("Disk not ready"));
    EXPECT_TRUE(shown("OPEN DATA\\SHOP\\SHOP.GFT"));
    EXPECT_FALSE(shown("CARD NOT FOUND")) << screens;
    EXPECT_TRUE(shown("REGULAR PRICE:       12.34"));
}

// The gift-card file's read fails (the first read, or every one): the read's error box and
// no answer, never "CARD NOT FOUND"; once the file reads again the card is found.
TEST_F(DeadFiles, AGiftCardLookUpWhoseReadFailsSaysSoAndFindsTheCardOnceItReads) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string cards = fs::canonical(data_ + "/SHOP/SHOP.GFT").string();
    const std::string script = folder_ / "keys.txt", screen = folder_ / "screen.txt";
    const std::string look_up = "{F1}{UNTIL \"GIFT CARD ID\" 10}card2{ENTER}";
    const std::string unread =
        "{UNTIL \"Unhandled Error #57\" 10}{SNAP}y{UNTIL \"STOCK NUMBER\" 10}";
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every ? "every read failing" : "the first read failing");
        // Snapshot 1: the box; 2: the lookup screen after it; 3: the second look-up's answer.
        write_file(script, std::string(kToTheLookupScreen) + look_up + unread + "{SNAP}" + look_up +
                               (every ? unread + "{SNAP}" : "{UNTIL \"BALANCE\" 10}{SNAP}x") +
                               "{UNTIL \"STOCK NUMBER\" 10}" + kToTheEnd);
        fs::remove(screen);
        const auto outcome = testing_support::run_failing_once(
            {"pread64", "EIO", every ? "1+" : "1"}, 1, folder_ / "lookup", {}, folder_.path(),
            {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen,
             "CONSOLE_CLOCK=12-15-2026 09:05:00"},
            30, cards);
        screens = read_file(screen);
        ASSERT_EQ(outcome.run, testing_support::FailRun::Failed) << screens;
        ASSERT_EQ(outcome.status, 0) << screens;
        EXPECT_TRUE(shown("GET DATA\\SHOP\\SHOP.GFT")) << screens;
        EXPECT_TRUE(shown("Device I/O error")) << screens;
        EXPECT_FALSE(shown("CARD NOT FOUND")) << screens;
        EXPECT_EQ(shown("40.75"), !every) << screens;
    }
}

// The set-up opens the table quietly; the price check that cannot read it says so with the
// error box, never "ITEM NOT FOUND".
TEST_F(DeadFiles, AStockTableThatNeverAnswersGivesTheErrorBoxAndCardsStillWork) {
    make_dead(data_ + "/SHOP.TBL");
    const int status =
        run(std::string(kToTheLookupScreen) +
            "42{ENTER}{UNTIL \"Unhandled Error #71\" 10}{SNAP}y"
            "{F1}{UNTIL \"GIFT CARD ID\" 10}card2{ENTER}{UNTIL \"BALANCE\" 10}{SNAP}x" +
            kToTheEnd);
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(shown("OPEN DATA\\SHOP.TBL"));
    EXPECT_TRUE(shown("Disk not ready"));
    EXPECT_FALSE(shown("ITEM NOT FOUND"));
    EXPECT_TRUE(shown("40.75"));
    EXPECT_TRUE(fs::is_fifo(data_ + "/SHOP.TBL"));
}

// A read of the table that fails at the price check (its header, the slot the index names,
// or that slot again for the display): the read's error box and no answer, and the next
// price check finds the item. One that fails at the set-up leaves the index to be read at
// the price check, which finds the item at once.
TEST_F(DeadFiles, APriceCheckWhoseReadOfTheTableFailsSaysSoAndTheNextFindsTheItem) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string table = fs::canonical(data_ + "/SHOP.TBL").string();
    const std::string script = folder_ / "keys.txt", screen = folder_ / "screen.txt";
    // The table's reads on the program thread: the set-up's of the header (1), then the price
    // check's of the header (2), of the slot the index names (3) and of its record (4).
    for (const int n : {1, 2, 3, 4}) {
        SCOPED_TRACE("read " + std::to_string(n) + " failing");
        const bool at_setup = n == 1;
        write_file(script, std::string(kToTheLookupScreen) + "42{ENTER}" +
                               (at_setup ? "" : "{UNTIL \"Unhandled Error #57\" 10}{SNAP}y") +
                               "{UNTIL \"STOCK NUMBER\" 10}{SNAP}42{ENTER}"
                               "{UNTIL \"BLUE WIDGET\" 10}{SNAP}" +
                               kToTheEnd);
        fs::remove(screen);
        const auto outcome = testing_support::run_failing_once(
            {"pread64", "EIO"}, n, folder_ / "lookup", {}, folder_.path(),
            {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen,
             "CONSOLE_CLOCK=12-15-2026 09:05:00"},
            30, table);
        screens = read_file(screen);
        ASSERT_EQ(outcome.run, testing_support::FailRun::Failed) << screens;
        ASSERT_EQ(outcome.status, 0) << screens;
        EXPECT_FALSE(shown("ITEM NOT FOUND")) << screens;
        EXPECT_TRUE(shown("REGULAR PRICE:       12.34")) << screens;
        EXPECT_EQ(shown("Unhandled Error"), !at_setup) << screens;
        if (!at_setup) {
            EXPECT_TRUE(shown("Device I/O error")) << screens;
            // After the box: no item shown for the check that could not read.
            const size_t after_box = screens.find("--- snap 2 ---");
            ASSERT_NE(after_box, std::string::npos) << screens;
            const size_t next = screens.find("--- snap 3 ---");
            EXPECT_EQ(screens.substr(after_box, next - after_box).find("BLUE WIDGET"),
                      std::string::npos)
                << screens;
        }
    }
}

TEST_F(DeadFiles, ASettingsFileThatNeverAnswersIsRefused) {
    make_dead(folder_ / "LOOKUP.DAT");
    const int status =
        run("x{ENTER}{UNTIL \"Unhandled Error #75\" 10}{SNAP}y"
            "{UNTIL \"6. Quit program.\" 10}6{ENTER}{UNTIL \"Goodbye.\" 10}x");
    ASSERT_EQ(status, 0) << screens;
    EXPECT_TRUE(shown("Path/File access error"));
    EXPECT_TRUE(fs::is_fifo(folder_ / "LOOKUP.DAT"));
}

}  // namespace
}  // namespace lookup_test
