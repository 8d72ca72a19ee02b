// The saves that a built program makes when a key script drives it, checked the way a
// crash or a failing disk meets them: the program is killed before each of its file writes
// in turn (kill_run.h), and the file the save writes must then hold its old bytes or the
// whole new ones; and with every sync failing, the save must show the error box instead of
// passing for done.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct SaveKillRun {
    std::string what;     // the save, as a failed check names it
    std::string program;  // the built program, e.g. "lookup"
    // The key script of the whole run, from the start to the end, with `box` right after
    // the keys of each save (the keys that take an error box; "" in the kill runs).
    std::function<std::string(const std::string& box)> keys;
    // Writes the files the run starts from into the program's folder (made afresh for
    // every run).
    std::function<void(const std::string& folder)> lay_out;
    std::string file;    // the file the save writes, from the program's folder
    std::string before;  // its bytes before the save ("" for a missing file)
    std::string after;   // its bytes after it
    // What the screen may show instead of the error box when a failed call makes the save
    // refuse its input (a folder whose write probe failed is an invalid path): the save is
    // not made, and the user starts again.
    std::vector<std::string> refusals = {};
};

// For each save: makes the kill runs and checks the file after each (a failed check names
// the save, the call and the run); a run that ended by itself must have left the new bytes,
// and some runs must have been killed. Then one run with every fsync failing (an I/O
// error): it must end normally, the box of each save having shown `sync_place` ("SYNC #1")
// and "Device I/O error". The caller checks kill_runs_possible() first.
void expect_durable_saves(const std::vector<SaveKillRun>& saves, const std::string& sync_place);

}  // namespace testing_support
