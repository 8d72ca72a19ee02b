// The order import: one pass takes the registers' transfer file into the order store (or,
// in print-only mode, runs the print-only loop), and its guard against nested passes.
#pragma once

namespace kitchen {

// One import pass, or in print-only mode (KitchenOptions[opt::PrintOnly] != 0) the
// print-only loop, which returns with ErrorFlag kQuitRequested after [ESC]. Draws nothing
// (the print-only loop draws its own screen). Sets ErrorFlag 0 at the start of a pass that
// runs, 1 when the file is missing; sets RefreshFlag when it took in a transfer file;
// SlotStates of filed slots = 1. Callers look only for ErrorFlag == kQuitRequested and
// RefreshFlag. It does not look at ImportEnabled: its callers do.
// While a PrintingScope lives or another pass is under way it returns at once and changes
// nothing (ErrorFlag included), whichever hook called it; but a pass under way in turns with
// the screens is finished.
void ImportOrders();
// The same from a key wait (the order screen's, its calculator's and saver's): the pass runs
// in turns with the screens (pass_turns.h) and returns when it hands the turn back, or gives
// the pass under way its next turn; the key wait then answers a key that came meanwhile.
// Inside a print it only gives the pass under way its turn (none starts).
void ImportOrdersBesideKeys();

// When the station still owes the transfer file something (its aside file, a file taken in
// part by its name, the head of an order), one more pass finishes it now (in print-only mode,
// prints its orders); the quit menu calls it before the station ends or restarts, so that no
// order it filed stays in a file another station takes.
// Returns at once while a pass or a print is under way.
void FinishWaitingTake();

// While alive: no import pass starts, and the key waits inside (the printer dialog's) never
// end early on RefreshFlag, so a dialog inside a print takes its keys. A take already under
// way in turns with the screens gets its turns from those waits all the same
// (ImportOrdersBesideKeys), so it goes on and lets its lock go while a person reads the
// dialog. Held by the printing routine and the test send for their whole run, and by their
// callers (the order screen's print, the print-only loop around each print).
class PrintingScope {
public:
    PrintingScope();
    ~PrintingScope();
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
};

// A PrintingScope is alive.
bool Printing();
// A PrintingScope or a pass is active.
bool ImportHeldOff();

}  // namespace kitchen
