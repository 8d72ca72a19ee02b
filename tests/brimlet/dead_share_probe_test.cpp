// The built brimlet program with the register's folder on a share that stops answering:
// menu item 7's look at the folder (a scratch file made and deleted) fails within the bound
// instead of freezing the station, and the station takes keys all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dead_share_run.h"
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
    std::string erase;
    for (size_t i = 0; i < share.path().size(); ++i) erase += "{DEL}";
    const std::string to_item7 =
        "{UNTIL \"ENTER SCREEN MODE\" 10}7{ENTER}{UNTIL \"VARNOSK\" 10}" + share.path();
    // The refusal within 3 s of the Enter that asked for the look; ESC looks again and is
    // refused at once (the first look is still out); the field emptied, ESC takes the
    // program's own folder and the menu comes back. Snapshot 3: the share answers again, and
    // its folder is taken.
    std::string screens;
    const int status = testing_support::run_on_dead_share(
        folder / "brimlet", folder.path(),
        "x{UNTIL \"to start.\" 10}{ENTER}" + to_item7 +
            "{ENTER}{UNTIL \"THIS PATH DOES NOT EXIST\" 3}{SNAP}x"
            "{WAIT 0.2}{ESC}{UNTIL \"THIS PATH DOES NOT EXIST\" 3}{SNAP}x"
            "{HOME}" +
            erase + "{ESC}{UNTIL \"ENTER SCREEN MODE\" 3}{SNAP}{WAIT 2}" + to_item7 +
            "{ENTER}{UNTIL \"ENTER SCREEN MODE\" 5}{SNAP}x",
        share, {.block_at = 0, .unblock_at = 3}, screens);
    EXPECT_EQ(status, 3) << screens;  // the key taken, the menu waits for the next
    const auto snaps = testing_support::snapshots(screens);
    ASSERT_GE(snaps.size(), 4u) << screens;
    EXPECT_NE(snaps[0].find("THIS PATH DOES NOT EXIST"), std::string::npos) << snaps[0];
    EXPECT_NE(snaps[1].find("THIS PATH DOES NOT EXIST"), std::string::npos) << snaps[1];
    EXPECT_NE(snaps[2].find("NO PATH HAS BEEN SET"), std::string::npos) << snaps[2];
    EXPECT_NE(snaps[3].find(share.path()), std::string::npos) << snaps[3];
    // The scratch files, the late one of the dead share's too, are gone.
    EXPECT_TRUE(fs::is_empty(folder / "backing"));
}

}  // namespace
