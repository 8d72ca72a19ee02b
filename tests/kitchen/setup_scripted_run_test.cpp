// The setup of the built kitchen program, run from a script: a first start in a folder
// without KITCHEN.DAT (the setup typed, a COM port chosen), and a normal start whose setup
// chooses the spool file and prints the sample receipt into it. The files are checked byte
// by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures.h"
#include "support/fixtures_kitchen.h"
#include "scripted_run_fixture.h"
#include "support/program_run.h"

namespace kitchen_test {
namespace {

using testing_support::read_file;

TEST_F(KitchenScriptedRun, AFirstStartWritesTheSettingsTyped) {
    fs::remove(work("KITCHEN.DAT"));
    fs::remove(work("DATA/SHOP.KIT"));
    const std::string keys = work("keys.txt");
    const std::string screen = work("screen.txt");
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
        program_,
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
    ExpectSameBytes(read_file(work("KITCHEN.DAT")), record1 + record2, snaps);
}

// The sample receipt's lines as the setup's [F4] prints them.
const char* const kSampleLines[] = {"TRANS 1234A    PARK FG52",
                                    "SAMPLE CUSTOMER",
                                    "    TIME IN ",
                                    "",
                                    "  1   T-BONE STEAK",
                                    "  1      RARE",
                                    "  1      MUSHROOMS",
                                    "  1      MIX VEGATABLES",
                                    "  1      RICE",
                                    "  1   RAVIOLI",
                                    "  1      SAUSAGE",
                                    "  1   CHICKENNOODLE SOUP/CUP",
                                    "  1   CREAM/BROCCOLI SOUP/BOWL",
                                    "  2   7-UP LARGE"};

struct SpoolCase {
    const char* name;
    std::vector<std::pair<int, int>> slots;  // KITCHEN.DAT record 2: byte, value
    std::string receipt;                     // what the spool file holds afterwards
    const char* note;                        // a progress line of the sample's window
};

void PrintTo(const SpoolCase& c, std::ostream* os) { *os << c.name; }

std::string SampleText(bool blank_after_items) {
    std::string s;
    for (size_t i = 0; i < std::size(kSampleLines); ++i) {
        s += std::string(kSampleLines[i]) + "\r\n";
        if (blank_after_items && i >= 2) s += "\r\n";
    }
    return s;
}

std::string PageFillers(int from, int to) {
    std::string s;
    for (int n = from; n <= to; ++n) s += " " + std::to_string(n) + " \r\n";
    return s;
}

// Continuous paper: a top margin line, a blank line after each line from the third, two
// blank lines and the cutter codes 27, 0, 105 of slots 20, 14, 15 (the 0 sent as a blank,
// byte 32). Page paper: two top margin lines, then numbered fillers up to 50 lines plus the
// bottom margin of 3; the page line count is 1 after the margin, so the 14 lines leave it
// at 15.
const SpoolCase kSpoolCases[] = {
    {"Continuous",
     {{1, 1}, {3, 1}, {4, 2}, {5, 1}, {11, 1}, {20, 27}, {14, 0}, {15, 105}},
     "\r\n" + SampleText(true) + "\r\n\r\n\x1b i\r\n",
     "Activating cutter"},
    {"Page",
     {{1, 1}, {3, 0}, {5, 2}, {6, 50}, {7, 3}},
     "\r\n\r\n" + SampleText(false) + PageFillers(16, 53),
     "Page Printing."},
};

class SpoolFileRun : public KitchenScriptedRun, public ::testing::WithParamInterface<SpoolCase> {};

TEST_P(SpoolFileRun, SetupChoosesTheSpoolFileAndPrintsTheSampleIntoIt) {
    testing_support::KitchenSettingsImage settings =
        testing_support::kitchen_settings("DATA\\", "SHOP", 1);
    for (const auto& [slot, value] : GetParam().slots) settings.options[size_t(slot)] = value;
    testing_support::write_kitchen_settings(work_.string(), settings);
    const std::string keys = work("keys.txt");
    const std::string screen = work("screen.txt");
    testing_support::write_file(keys,
                                "{UNTIL \"Press any key.\" 10}x"
                                "{UNTIL \"[ENTER] to start.\" 10}{F1}"
                                "{UNTIL \"KITCHEN SETUP\" 10}{F5}"
                                "{UNTIL \"USE PORT\" 10}{TAB}{TAB}{TAB}{TAB}{TAB}{ESC}"
                                "{UNTIL \"FILE PRINTING REQUIRES\" 10}x"
                                "{UNTIL \"PORT = FILE:\" 10}{F4}"
                                "{UNTIL \"Press any key\" 10}{SNAP}x"
                                "{UNTIL \"KITCHEN SETUP\" 10}{ESC}"
                                "{UNTIL \"[ENTER] to start.\" 10}{ENTER}"
                                "{UNTIL \"TRANS 10001\" 10}{ESC}{UNTIL \"Restart program.\" 10}1x");
    const int status = testing_support::RunProgram(
        program_,
        {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen, "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    const std::string snaps = read_file(screen);
    ASSERT_EQ(status, 0) << snaps;

    EXPECT_NE(snaps.find("Opening port FILE: to print receipt."), std::string::npos) << snaps;
    EXPECT_NE(snaps.find(GetParam().note), std::string::npos) << snaps;
    ExpectSameBytes(read_file(work("WLSDFKJN.DRY")), GetParam().receipt, snaps);

    settings.printer_port = "FILE:";
    const std::string written = read_file(work("KITCHEN.DAT"));
    EXPECT_EQ(written.substr(80 + 33, 5), "FILE:");
    ExpectSameBytes(written, testing_support::kitchen_settings_bytes(settings), snaps);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SpoolFileRun, ::testing::ValuesIn(kSpoolCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kitchen_test
