// A page saved by the built receive while each of its file-changing calls fails once in
// turn: the DISK ERROR dialog says so, and after "1. Problem is fixed" the receiving file
// holds the page once, as the first page of a new file and as a page added to one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"
#include "support/save_fail_run.h"

namespace {

using testing_support::read_file;
using testing_support::write_file;

// Two stores, so that the picker is shown; the pages go to MAIN.
void LayOutStores(const std::string& folder) {
    for (const std::string name : {"ANNEX", "MAIN"}) {
        testing_support::StockTableImage table;
        table.size_code = 11;
        table.items = {testing_support::stock_item(1, 42, name + " ITEM", 199)};
        testing_support::write_stock_table(folder, name, table);
        testing_support::write_store_file(folder + "/" + name + ".POS", {});
    }
}

// One page of one line entered and saved with [F3], `box` typed at its result. With pages
// there, the start shows the reminder that they are not yet in the inventory, and a new
// page is begun from the page list.
std::string SaveOnePage(bool pages_there, const std::string& box) {
    return "x{ENTER}{UNTIL \"Use arrow keys\" 10}{DOWN}{ENTER}" +
           std::string(pages_there ? "{UNTIL \"WILL NOT make\" 10}x" : "") +
           "{UNTIL \"FILE STATUS\" 10}3{ENTER}" +
           std::string(pages_there ? "{UNTIL \"enter new page\" 10}{TAB}" : "") +
           // A box of a call that failed before (a close of the file read for the page
           // list) holds the keys up here.
           "{UNTIL \"ENTER NEW PAGE DATA\" 10}acme supply{ENTER}1234{ENTER}1{TAB}"
           "42{ENTER}5{ENTER}{F3}" +
           box +
           "{UNTIL \"PAGE SAVED\" 10}x{ESC}{ESC}x"
           "{UNTIL \"FILE STATUS\" 10}8{ENTER}{UNTIL \"Goodbye.\" 10}x";
}

// The receiving file after a whole run that saves one page over `before`.
std::string SavedOver(const std::string& before) {
    testing_support::TempFolder base;
    const std::string program = testing_support::install_program("receive", base.path());
    EXPECT_FALSE(program.empty());
    LayOutStores(base.path());
    if (!before.empty()) write_file(base / "MAIN.RCV", before);
    write_file(base / "keys.txt", SaveOnePage(!before.empty(), ""));
    EXPECT_EQ(testing_support::run_process(
                  program, {}, base.path(),
                  {"CONSOLE_KEYS=" + (base / "keys.txt"), "CONSOLE_SCREEN=" + (base / "screen.txt"),
                   "CONSOLE_CLOCK=12-15-2026 09:05:00"}),
              0)
        << read_file(base / "screen.txt");
    return read_file(base / "MAIN.RCV");
}

TEST(ReceivePageSaveFailRun, APageIsSavedOnceAfterAFailedCallAndTheDialogsRetry) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const std::string one = SavedOver(""), two = SavedOver(one);
    ASSERT_EQ(two.size(), 3 * one.size() / 2);
    const auto save = [](const char* what, const std::string& before, const std::string& after) {
        return testing_support::SaveKillRun{
            what,
            "receive",
            [pages_there = !before.empty()](const std::string& box) {
                return SaveOnePage(pages_there, box);
            },
            [before](const std::string& folder) {
                LayOutStores(folder);
                if (!before.empty()) write_file(folder + "/MAIN.RCV", before);
            },
            "MAIN.RCV",
            before,
            after};
    };
    testing_support::SaveFailChecks checks;
    checks.error = "DISK ERROR";
    checks.retry = "1";
    // The receiving file's own calls: the start's listings and their folder syncs are not
    // the save's.
    checks.paths = {"MAIN.RCV"};
    testing_support::expect_saves_survive_failed_calls(
        {save("the first page", "", one), save("a page added", one, two)}, checks);
}

}  // namespace
