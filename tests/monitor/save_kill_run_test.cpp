// The monitor's saves of DOVRANE.DAT killed before each of their file writes: the file
// holds its old records or all the new ones, for the register folders (records 1-16) and
// for the panels (records 17-22).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/save_fail_run.h"
#include "support/save_kill_run.h"

namespace monitor_test {
namespace {

// Records 1-15 the register folders, 16 the file name, 17-22 the panels' folders.
std::string Dovrane(const std::vector<std::string>& registers,
                    const std::vector<std::string>& panels) {
    std::string file;
    for (int r = 1; r <= 22; ++r) {
        std::string record;
        if (r <= 15 && size_t(r) <= registers.size()) record = registers[size_t(r - 1)];
        if (r == 16) record = "SHOP";
        if (r >= 17 && size_t(r - 16) <= panels.size()) record = panels[size_t(r - 17)];
        record.resize(80, ' ');
        file += record;
    }
    return file;
}

// The two saves, each a whole run from the start to the end. Both screens save as they
// are left.
std::vector<testing_support::SaveKillRun> Saves() {
    const auto save = [&](const char* what, const std::string& register_keys,
                          const std::string& panel_keys, const std::string& before,
                          const std::string& after) {
        const auto lay_out = [=](const std::string& folder) {
            testing_support::write_file(folder + "/DOVRANE.DAT", before);
        };
        return testing_support::SaveKillRun{
            what,
            "monitor",
            [=](const std::string& box) {
                return "x{ENTER}{UNTIL \"Enter register file name\" 10}" + register_keys + "{ESC}" +
                       box + "{UNTIL \"Assign PATHs\" 10}" + panel_keys + "{ESC}" + box +
                       "{UNTIL \"On next screen....\" 10}x{UNTIL \"ACTIVE\" 10}{ESC}"
                       "{UNTIL \"Welcome to 'Dovrane'\" 10}{ESC}"
                       "{UNTIL \"Press any key to continue\" 10}x";
            },
            lay_out,
            "DOVRANE.DAT",
            before,
            after};
    };
    const std::string reg1 = "F:\\REG1\\", reg2 = "F:\\REG2\\";
    return {
        save("register folders", "{DOWN}{DOWN}f:\\reg2", "", Dovrane({reg1}, {reg1}),
             Dovrane({reg1, reg2}, {reg1})),
        save("panels", "", "{DOWN}{TAB}{DOWN}{INS}", Dovrane({reg1, reg2}, {reg1}),
             Dovrane({reg1, reg2}, {reg1, reg2})),
    };
}

TEST(MonitorSaveKillRun, EachSaveIsOldOrWholeAfterACrashAndAFailedSyncShowsTheBox) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::expect_durable_saves(Saves(), "SYNC #1");
}

// Each file-changing call of each save fails once in turn: the save says so, the file is old
// or new, and the save made again leaves the new bytes.
TEST(MonitorSaveFailRun, EachSaveIsOldOrNewAfterAFailedCallAndAFailureIsShown) {
    if (!testing_support::unaimed_fail_runs_possible())
        GTEST_SKIP() << testing_support::kUnaimedFailRunsSkip;
    testing_support::expect_saves_survive_failed_calls(Saves());
}

}  // namespace
}  // namespace monitor_test
