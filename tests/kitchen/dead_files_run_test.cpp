// The built kitchen program with files that never answer in place of its settings file and
// of the transfer file (a FIFO without a writer stands for a dead share: its open does not
// return): the station starts and takes keys all the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "scripted_run_fixture.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace kitchen_test {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;

// Runs the installed program on `keys` (at most 30 s); its exit status, -1 when it hung.
int RunKitchen(const std::string& folder, const std::string& keys, std::string& screens) {
    const std::string script = folder + "/keys.txt";
    const std::string screen = folder + "/screen.txt";
    testing_support::write_file(script, keys);
    const int status = testing_support::run_process(
        folder + "/kitchen", {}, folder,
        {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"},
        30);
    screens = read_file(screen);
    return status;
}

TEST_F(KitchenScriptedRun, ATransferFileThatNeverAnswersCountsAsMissing) {
    fs::remove(work("DATA/SHOP.KIT"));
    ASSERT_EQ(mkfifo(work("DATA/SHOP.KIT").c_str(), 0666), 0);
    std::string screens;
    const int status = RunKitchen(work_.string(),
                                  "{UNTIL \"Press any key.\" 10}x"
                                  "{UNTIL \"[ENTER] to start.\" 10}{ENTER}"
                                  "{UNTIL \"ACTIVE\" 10}{WAIT 2}{SNAP}"
                                  "{ESC}{UNTIL \"Restart program.\" 10}1x",
                                  screens);
    ASSERT_EQ(status, 0) << screens;
    EXPECT_EQ(screens.find("WARNING!!!"), std::string::npos);  // no length came in
    EXPECT_EQ(screens.find("Unhandled Error"), std::string::npos);
    EXPECT_EQ(screens.find("TRANS 1000"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(work("DATA/SHOP.KIT")));
}

TEST_F(KitchenScriptedRun, ASettingsFileThatNeverAnswersLeadsToTheSetup) {
    fs::remove(work("KITCHEN.DAT"));
    ASSERT_EQ(mkfifo(work("KITCHEN.DAT").c_str(), 0666), 0);
    std::string screens;
    const int status =
        RunKitchen(work_.string(),
                   "{UNTIL \"Press any key.\" 10}x{UNTIL \"KITCHEN SETUP\" 10}{SNAP}", screens);
    EXPECT_EQ(status, 3) << screens;  // waiting for a key on the setup screen
    EXPECT_NE(screens.find("Enter the network PATH"), std::string::npos) << screens;
    EXPECT_TRUE(fs::is_fifo(work("KITCHEN.DAT")));
}

}  // namespace
}  // namespace kitchen_test
