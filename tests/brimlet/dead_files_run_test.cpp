// The built brimlet program with a settings file that never answers (a FIFO without a writer
// stands for a dead share: its open does not return): the open is refused with its message
// and the menu comes up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

TEST(DeadFiles, APathDatThatNeverAnswersIsRefusedAndTheMenuComesUp) {
    testing_support::TempFolder folder;
    ASSERT_NE(testing_support::install_program("brimlet", folder.path()), "");
    ASSERT_EQ(mkfifo((folder / "PATH.DAT").c_str(), 0666), 0);
    const std::string script = folder / "keys.txt";
    const std::string screen = folder / "screen.txt";
    // One answer for the refused open: nothing is read from a file that did not open.
    testing_support::write_file(script,
                                "x{UNTIL \"to start.\" 10}{ENTER}"
                                "{UNTIL \"Unhandled Error #75\" 10}{SNAP}y"
                                "{UNTIL \"ENTER SCREEN MODE\" 10}{SNAP}9{ENTER}");
    const int status = testing_support::run_process(
        folder / "brimlet", {}, folder.path(),
        {"CONSOLE_KEYS=" + script, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"},
        30);
    const std::string screens = testing_support::read_file(screen);
    ASSERT_EQ(status, 0) << screens;
    EXPECT_NE(screens.find("OPEN PATH.DAT"), std::string::npos);
    EXPECT_NE(screens.find("Path/File access error"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(folder / "PATH.DAT"));
}

}  // namespace
