// A start-up sweep of temporaries that its caller gave up on: it keeps to the one rule of a
// call that answers late (it changes only what is as it saw it), and its folder counts as one
// whose call is still out until it has finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/kill_run.h"
#include "support/process.h"

namespace {

using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

// A copy set that went back, as a program ended in the middle of its put-back leaves it: the
// old index kept under a temporary name and the list that puts it back over the new one.
struct WentBack {
    explicit WentBack(const TempFolder& folder)
        : target(folder / "A.IDX"),
          old_copy(folder / ".~A.IDX.receive.7.4.tmp"),
          list(folder / ".~A.IDX.receive.7.5.ren") {
        write_file(target, "new index");
        write_file(old_copy, "old index");
        write_file(list, ".~A.IDX.receive.7.4.tmp/A.IDX\n");
    }
    const std::string target, old_copy, list;
};

// Runs the sweep worker on `folder` (tests/support/workers/sweep_worker.cpp), its sweep held
// up 3 s at its first look at the old file, after it has read the list: the worker goes on
// after 0.5 s, takes a key, opens `opened` and saves `saved` into it meanwhile. What it said.
std::string RunLateSweep(const TempFolder& folder, const WentBack& set, const std::string& opened,
                         const std::string& saved) {
    const std::string output = folder / "worker.out";
    testing_support::Process traced(
        "/usr/bin/strace",
        {"-qq", "-f", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null", "-P", set.old_copy,
         "-e", "trace=newfstatat", "-e", "inject=newfstatat:delay_enter=3000000:when=1",
         testing_support::built_programs_folder() + "/sweep_worker", folder.path(), opened, saved},
        folder.path(), {}, output);
    EXPECT_EQ(traced.end_status(30), 0);
    return read_file(output);
}

// Another station saves the index while the sweep is out: the save stays, and the old file
// and the list go once the sweep is over. While it was out, the program's own open of a file
// of the folder was refused at once, a key later too.
TEST(LateSweepDeadShare, AFileSavedWhileTheSweepWasOutStaysAndItsFolderWasRefusedMeanwhile) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const TempFolder folder;
    const WentBack set(folder);
    EXPECT_EQ(RunLateSweep(folder, set, set.target, "saved since"),
              "sweep out\nopen refused 71\nsaved\nsweep over\n");
    EXPECT_EQ(read_file(set.target), "saved since");
    EXPECT_FALSE(std::filesystem::exists(set.old_copy));
    EXPECT_FALSE(std::filesystem::exists(set.list));
}

// Without a save of the index meanwhile, the late sweep puts the old file back, as one in
// time does.
TEST(LateSweepDeadShare, ALateSweepStillPutsBackWhatNobodyChanged) {
    if (!testing_support::kill_runs_possible()) GTEST_SKIP() << "strace cannot trace here";
    const TempFolder folder;
    const WentBack set(folder);
    EXPECT_EQ(RunLateSweep(folder, set, folder / "OTHER.DAT", "another file"),
              "sweep out\nopen refused 71\nsaved\nsweep over\n");
    EXPECT_EQ(read_file(set.target), "old index");
    EXPECT_FALSE(std::filesystem::exists(set.old_copy));
    EXPECT_FALSE(std::filesystem::exists(set.list));
}

}  // namespace
