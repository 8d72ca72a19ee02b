// Kill runs of one save that a built program makes when a key script drives it: the
// program is killed before each of its file writes in turn (kill_run.h), and the file the
// save writes must then hold its old bytes or the whole new ones.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

struct SaveKillRun {
    std::string program;  // the built program, e.g. "lookup"
    std::string keys;     // the key script: the whole run, from the start to the end
    // Writes the files the run starts from into the program's folder (made afresh for
    // every run).
    std::function<void(const std::string& folder)> lay_out;
    std::string file;    // the file the save writes, from the program's folder
    std::string before;  // its bytes before the save ("" for a missing file)
    std::string after;   // its bytes after it
};

// Makes the kill runs and checks the file after each (a failed check names the call and
// the run); a run that ended by itself must have left the new bytes, and some runs must
// have been killed. The caller checks kill_runs_possible() first.
void expect_old_or_new_after_each_kill(const SaveKillRun& save);

}  // namespace testing_support
