// The built brimlet program with the register's folder on a share that stops answering:
// menu item 7's look at the folder (a scratch file made and deleted) fails within the bound
// instead of freezing the station, and the station takes keys all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dead_share.h"
#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

TEST(BrimletOnADeadShare, TheFolderOfMenuItem7IsRefusedWithinTheBound) {
    testing_support::TempFolder folder;
    ASSERT_NE(testing_support::install_program("brimlet", folder.path()), "");
    fs::create_directory(folder / "backing");
    testing_support::DeadShare share(folder / "backing");
    if (!share.mounted()) GTEST_SKIP() << testing_support::dead_share_skip_reason();
    share.block();
    const std::string script = folder / "keys.txt";
    const std::string screen = folder / "screen.txt";
    // The refusal within 3 s of the Enter that asked for the look, then the next key taken.
    testing_support::write_file(script,
                                "x{UNTIL \"to start.\" 10}{ENTER}"
                                "{UNTIL \"ENTER SCREEN MODE\" 10}7{ENTER}"
                                "{UNTIL \"VARNOSK\" 10}" +
                                    share.path() +
                                    "{ENTER}{UNTIL \"THIS PATH DOES NOT EXIST\" 3}{SNAP}x");
    const int status = testing_support::run_process(
        folder / "brimlet", {}, folder.path(),
        {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"},
        30);
    const std::string screens = testing_support::read_file(screen);
    EXPECT_EQ(status, 3) << screens;  // the key taken, the field waits for the next
    EXPECT_NE(screens.find("THIS PATH DOES NOT EXIST"), std::string::npos) << screens;
}

}  // namespace
