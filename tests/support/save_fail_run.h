// The saves of save_kill_run.h met by a failing disk instead of a crash: each file-changing
// call of the run fails once in turn (kill_run.h's fail runs) while the program goes on.
#pragma once

#include <string>
#include <vector>

#include "support/save_kill_run.h"

namespace testing_support {

// How a fail run checks the save, and how its user tries again.
struct SaveFailChecks {
    std::string error = "Unhandled Error #";  // what the screen shows when a save fails
    // The keys that, typed at that error, make the save again ("1" of a dialog that tries
    // again); "" when the user starts the program again and makes the save anew instead.
    std::string retry;
    // The files, from the program's folder, whose calls alone fail ("" the folder itself,
    // for its sync); none: every call.
    std::vector<std::string> paths;
    int limit = 60;  // at most this many runs for one failing call
};

// For each save, each entry of kFailedFileWrites and n = 1, 2, ...: a run with the nth call
// failing once, ended right after the save (the key script runs out at its result: the
// error, or what the save shows when done). The file then holds its old bytes or the whole
// new ones, and where it holds the old ones, or a sync failed, the screen shows the error.
// Then the user tries again: the same run with `retry` typed at the error, or else, where
// the file holds the old bytes, the program started again without a failure and the save
// made anew. The file then holds the new bytes once. A call that failed before the save (a
// start-up's open of a file it creates when missing) shows its box where the keys wait for
// the save's screen in vain: the file holds the old bytes, and the user starts again. A
// failed check names the save, the call and n. The caller checks kill_runs_possible() first.
void expect_saves_survive_failed_calls(const std::vector<SaveKillRun>& saves,
                                       const SaveFailChecks& checks = {});

}  // namespace testing_support
