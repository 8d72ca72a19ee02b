// A first start of the built kitchen program in a folder without KITCHEN.DAT: the setup
// screen is filled in, a COM port chosen, and the settings file is checked byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "scripted_run_fixture.h"
#include "support/program_run.h"

namespace kitchen_test {
namespace {

using testing_support::read_file;

TEST_F(KitchenScriptedRun, AFirstStartWritesTheSettingsTyped) {
    fs::remove(folder_ / "KITCHEN.DAT");
    fs::remove(folder_ / "DATA/SHOP.KIT");
    const std::string keys = folder_ / "keys.txt";
    const std::string screen = folder_ / "screen.txt";
    testing_support::write_file(
        keys,
        "{UNTIL \"Press any key.\" 10}x"
        "{UNTIL \"KITCHEN SETUP\" "
        "10}DATA\\{ENTER}SHOP{ENTER}{TAB}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}66{ENTER}{F5}"
        "{UNTIL \"USE PORT\" 10}{TAB}{TAB}{TAB}{SNAP}{ESC}"
        "{UNTIL \"KITCHEN SETUP\" 10}{SNAP}{ESC}"
        "{UNTIL \"[ENTER] to start.\" 10}{ENTER}{WAIT 1}"
        "{ESC}{UNTIL \"Restart program.\" 10}1x");
    const int status = testing_support::RunProgram(
        folder_ / "kitchen",
        {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;

    std::string record1(80, ' ');
    record1.replace(0, 5, "DATA\\");
    std::string record2 = record1;
    record2.replace(0, 20, std::string(20, '\0'));
    record2[0] = '\x01';   // receipts printed
    record2[5] = 66;       // lines per page
    record2[11] = '\x01';  // the colour look
    record2.replace(25, 8, "SHOP    ");
    record2.replace(33, 5, "COM1:");
    const std::string written = read_file(folder_ / "KITCHEN.DAT");
    ASSERT_EQ(written.size(), 160u) << snaps;
    for (size_t at = 0; at < 160; ++at)
        EXPECT_EQ(int(static_cast<unsigned char>(written[at])),
                  int(static_cast<unsigned char>((record1 + record2)[at])))
            << "byte " << at + 1;
}

}  // namespace
}  // namespace kitchen_test
