// The pole display's saves of PATH.DAT killed before each of their file writes: the file
// holds its old records or all the new ones. The data folder's save changes both records
// (the folder, and the quick-start byte cleared), the colour setup's record 2 only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/save_fail_run.h"
#include "support/save_kill_run.h"

namespace brimlet_test {
namespace {

std::string PathDat(const std::string& folder, int quick_start, int first_colour, int font) {
    std::string record1 = folder;
    record1.resize(60, ' ');
    std::string record2 = {char(quick_start), char(first_colour), 20, 30, 40, 50, 60, char(font)};
    record2.resize(60, 'K');  // bytes 9-60, kept by every writer
    return record1 + record2;
}

// The two saves, each a whole run from the start to the end.
std::vector<testing_support::SaveKillRun> Saves() {
    const std::string before = PathDat("OLD\\", 3, 10, 1);
    const auto save = [&](const char* what, const std::string& keys, const std::string& after) {
        const auto lay_out = [=](const std::string& folder) {
            std::filesystem::create_directory(folder + "/REG");
            testing_support::write_file(folder + "/PATH.DAT", before);
        };
        return testing_support::SaveKillRun{what,
                                            "brimlet",
                                            [=](const std::string& box) {
                                                return "x{ENTER}{UNTIL \"ENTER SCREEN MODE\" 10}" +
                                                       keys + box +
                                                       "{UNTIL \"ENTER SCREEN MODE\" 10}9{ENTER}";
                                            },
                                            lay_out,
                                            "PATH.DAT",
                                            before,
                                            after};
    };
    return {
        save("data folder", "7{ENTER}{UNTIL \"VARNOSK\" 10} reg{ENTER}",
             PathDat("reg\\", 0, 10, 1)),
        save("colours and font", "6{ENTER}{UNTIL \"pixel screen\" 10}{TAB}{RIGHT}{ESC}",
             PathDat("OLD\\", 3, 11, 0)),
    };
}

TEST(BrimletSaveKillRun, EachSaveIsOldOrWholeAfterACrashAndAFailedSyncShowsTheBox) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    testing_support::expect_durable_saves(Saves(), "SYNC #2");
}

// Each file-changing call of each save fails once in turn: the save says so, the file is old
// or new, and the save made again leaves the new bytes.
TEST(BrimletSaveFailRun, EachSaveIsOldOrNewAfterAFailedCallAndAFailureIsShown) {
    if (!testing_support::unaimed_fail_runs_possible())
        GTEST_SKIP() << testing_support::kUnaimedFailRunsSkip;
    testing_support::expect_saves_survive_failed_calls(Saves());
}

}  // namespace
}  // namespace brimlet_test
