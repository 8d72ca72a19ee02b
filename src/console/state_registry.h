// One reset for all module state. Every module that keeps state between calls registers a
// reset of it here, in one of three groups:
//   - Program: what one run of a program builds up: its options, shared variables, tables,
//     text block, its own state, the armed and registered handlers; open files are closed
//     and held locks released;
//   - Platform: the console itself: screen, keys with the script feeder, clock, drives,
//     runtime, sound;
//   - Process: what the program knows about the world outside it that stays true while the
//     process lives, across an in-process restart (a file it could not delete is still
//     there after one). Neither the program reset nor reset_all_state touches it; a test
//     that stands for a new process resets it (reset_state(StateGroup::Process)).
// A module registers from its own source file, so the reset is there whenever the module's
// state is linked in:
//   namespace {
//   [[maybe_unused]] const bool kRegistered =
//       con::register_state(con::StateGroup::Program, [] { shared() = {}; });
//   }
// Resets run in no particular order, so each one stands on its own (and asks nothing of the
// user: a failure while releasing something passes silently).
//
// The test harness resets the program and platform groups in one call (reset_all_state). An in-process restart
// (the program's main flow run again) calls reset_for_restart.
#pragma once

#include <functional>

namespace con {

enum class StateGroup { Program, Platform, Process };

// Adds `reset` to `group`. Returns true (for use in an initializer).
bool register_state(StateGroup group, std::function<void()> reset);

// The one object of `T` in the program, put back to T{} by every reset of `group`. Its
// reset is registered when it is first used (an object never used is as at start).
template <class T, StateGroup group = StateGroup::Program>
T& registered_state() {
    static T object;
    [[maybe_unused]] static const bool registered = register_state(group, [] { object = T{}; });
    return object;
}

// Runs every reset of one group, or of the program and platform groups (the program group
// first).
void reset_state(StateGroup group);
void reset_program_state();
void reset_all_state();

// Before the main flow runs again in-process: the program group, then the text screen is
// shown and goes back to 80 x 25 text mode (page 0 written and shown, the whole screen as
// scroll region) with the standard palette and foreground 7 on background 0. Keys, clock,
// drives and sound stay.
void reset_for_restart();

}  // namespace con
