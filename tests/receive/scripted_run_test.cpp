// One whole run of the built receive program, driven by a key script: the welcome screen,
// the store picker, one page of three lines, the save and the end. The page file it leaves
// is checked byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"
#include "support/program_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::RunProgram;
using testing_support::write_file;

std::string Int32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string Double(double v) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);  // little-endian IEEE 754 on this machine
    return s;
}
std::string Line(double stock, int32_t pieces) { return Double(stock) + Int32(pieces); }

// The installed receive in the working folder, its own folder.
class ScriptedRunTest : public testing_support::ProgramRunTest {
protected:
    ScriptedRunTest() : ProgramRunTest("receive") {}
    void SetUp() override {
        ProgramRunTest::SetUp();
        if (HasFatalFailure()) return;
        // Two stores, so that the picker is shown; the page goes to MAIN.
        WriteStore("ANNEX", {testing_support::stock_item(1, 9, "ANNEX ITEM", 100)});
        WriteStore("MAIN", {testing_support::stock_item(1, 42, "BLUE WIDGET", 199),
                            testing_support::stock_item(2, 4711, "RED WIDGET", 250),
                            testing_support::stock_item(7, 123456789012.0, "GREEN GADGET", 999)});
    }
    void WriteStore(const std::string& name, std::vector<testing_support::StockItem> items) {
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = std::move(items);
        testing_support::write_stock_table(work_.string(), name, table);
        testing_support::write_store_file(work(name + ".POS"), {});
    }
};

TEST_F(ScriptedRunTest, APageOfThreeLinesIsSavedInTheReceivingFile) {
    const std::string keys = work("keys.txt");
    const std::string screen = work("screen.txt");
    write_file(keys,
               "x{ENTER}"                                    // banner, welcome screen
               "{UNTIL \"Use arrow keys\" 10}{DOWN}{ENTER}"  // picker: MAIN
               "{UNTIL \"FILE STATUS\" 10}3{ENTER}"          // main menu: enter pieces
               "acme supply{ENTER}1234{ENTER}1{TAB}"         // page header
               "42{ENTER}5{ENTER}"                           // three lines
               "4711{ENTER}12{ENTER}"
               "123456789012{ENTER}3{ENTER}"
               "{F3}{UNTIL \"PAGE SAVED\" 10}x"  // save
               "{ESC}{ESC}x"                     // next page's header, page list, status key
               "{UNTIL \"FILE STATUS\" 10}{SNAP}8{ENTER}"  // end program
               "{UNTIL \"Goodbye.\" 10}x");                // the console's end prompt
    const int status = RunProgram(program_, {"CONSOLE_KEYS=" + keys, "CONSOLE_SCREEN=" + screen,
                                             "CONSOLE_CLOCK=12-15-2026 09:05:00"});
    ASSERT_EQ(status, 0) << read_file(screen);

    const std::string snaps = read_file(screen);
    EXPECT_NE(snaps.find("File name: MAIN.RCV"), std::string::npos);
    EXPECT_NE(snaps.find("Pages in file: 1"), std::string::npos);

    const std::string bytes = read_file(work("MAIN.RCV"));
    ASSERT_EQ(bytes.size(), 2u * 792u);
    std::string header = "12-15-2026" + std::string(2, '\0') + " 9:05a" + "    ";
    header.resize(792, '\0');
    EXPECT_EQ(bytes.substr(0, 792), header);

    std::string page = Int32(1234) + Int32(1) + "ACME SUPPLY" + std::string(25, ' ') +
                       "12-15-2026" + " 9:05a" + std::string(12, '\0');
    page += Line(42, 5000) + Line(4711, 12000) + Line(123456789012.0, 3000);
    page.resize(792, '\0');
    EXPECT_EQ(bytes.substr(792), page);

    EXPECT_FALSE(fs::exists(work("ANNEX.RCV")));
    EXPECT_FALSE(fs::exists(work("QUORRAL.DAT")));
}

// Three stations started at once from one folder list its stores again and again ([TAB] to
// the drive menu, "1. Try this drive again."), while each start lists the folder for its
// drive too: every station shows its own listing's stores and drive, and takes its keys in
// the screens they were typed for.
TEST_F(ScriptedRunTest, StationsOfOneFolderEachReadTheirOwnListings) {
    constexpr int kRounds = 4, kStations = 3, kListings = 8;
    const std::string kFrame = "\xE2\x95\x91";  // the picker's frame, the names beside it
    std::string keys = "x{ENTER}";
    for (int i = 0; i < kListings; ++i)
        keys +=
            "{UNTIL \"Use arrow keys\" 5}{SNAP}{TAB}{UNTIL \"Try this drive again\" 5}{SNAP}"
            "1{ENTER}";
    keys += "{UNTIL \"Use arrow keys\" 5}{SNAP}";
    write_file(work("keys.txt"), keys);

    for (int round = 1; round <= kRounds; ++round) {
        std::vector<int> pids;
        for (int s = 1; s <= kStations; ++s) {
            const std::string screen = work("screen" + std::to_string(s) + ".txt");
            fs::remove(screen);
            pids.push_back(testing_support::StartProgram(
                program_, {"CONSOLE_KEYS=" + work("keys.txt"), "CONSOLE_SCREEN=" + screen}));
        }
        for (int s = 1; s <= kStations; ++s) {
            const std::string where =
                "round " + std::to_string(round) + ", station " + std::to_string(s);
            // The script used up at the last picker: no key went astray, no wait timed out.
            EXPECT_EQ(testing_support::WaitProgram(pids[size_t(s - 1)]), 3) << where;
            const std::string snaps = read_file(work("screen" + std::to_string(s) + ".txt"));
            int pickers = 0, menus = 0;
            for (size_t at = snaps.find("--- snap "); at != std::string::npos;) {
                const size_t next = snaps.find("--- snap ", at + 1);
                const std::string snap = snaps.substr(at, next - at);
                at = next;
                if (snap.find("Use arrow keys") != std::string::npos) {
                    ++pickers;
                    EXPECT_NE(snap.find(kFrame + "ANNEX    "), std::string::npos) << where;
                    EXPECT_NE(snap.find(kFrame + "MAIN     "), std::string::npos) << where;
                    EXPECT_EQ(snap.find("DIRECTOR"), std::string::npos) << where;
                } else if (snap.find("Try this drive again.") != std::string::npos) {
                    ++menus;
                    EXPECT_NE(snap.find("Try this drive again.  C:"), std::string::npos) << where;
                }
            }
            EXPECT_EQ(pickers, kListings + 2) << where;  // and the last one, as the script ran out
            EXPECT_EQ(menus, kListings) << where;
        }
    }
}

}  // namespace
