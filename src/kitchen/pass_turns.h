// The import pass beside the key waits: a pass runs in turns with the screens (con::Turns),
// so that on a data folder that answers slowly the order screen still answers its keys while
// a take waits on the share. The pass hands the turn back at points between its calls on the
// data folder (TakeTurn) once it has had the turn for a while, never while it files orders or
// secures them; the next key wait's pass gives it the turn again. While it has not ended no
// other pass starts, and the station finishes it before it quits, restarts or ends.
#pragma once

#include <functional>

namespace kitchen {

// Starts `pass` in turns and gives it its first turn; returns when it yields or ends.
void RunPassInTurns(const std::function<void()>& pass);
// A pass in turns has not ended.
bool PassInTurnsUnderWay();
// Program flow: gives the pass under way one more turn. `keep_flow`: the flow's armed handler
// and ErrorFlag are its own again also when the pass ends in this turn (a turn given from
// inside a print, whose printer protocol goes on with them); otherwise a pass that ends leaves
// its effects on them, as one run in the flow does.
void ResumePassInTurns(bool keep_flow = false);
// Program flow: gives the pass under way its turns until it has ended (nothing when none is).
// `quietly`: an exception that ended it is dropped (the program ends anyway).
void FinishPassInTurns(bool quietly = false);

// A point of the pass between two calls on the data folder (con::turn_point(), which the
// lock's wait and the bounded layer's waits make too): once the pass has had the turn
// for kTurnSeconds of real time (on a virtual clock: never, but in tests), it hands the turn
// to the key wait and goes on when given it again; not while the data folder's share is known
// dead in this key (a call given up: the calls that follow fail at once, and the pass ends
// within the key as it would in the flow). The pass's order store (on its own number,
// StoreNumber) is closed meanwhile and opened again after, so that it reads what the screens
// wrote afresh; the pass's armed handler and ErrorFlag are kept for it.
void TakeTurn();
// How many turns the pass under way has handed back: a take that files orders after one
// begins a new round of its journal (the screen may have changed the store meanwhile).
unsigned long long TurnsTaken();

// While alive, no turn is handed back: orders filed and secured are one step.
class NoTurns {
public:
    NoTurns();
    ~NoTurns();
    NoTurns(const NoTurns&) = delete;
    NoTurns& operator=(const NoTurns&) = delete;
};

// Tests: every TakeTurn hands the turn back, on any clock.
void SetTurnAtEveryPoint(bool every);

// Closes the pass under way when the flow that started it unwinds (MainFlow: the program
// ends, by a signal, a closed window or a used-up key script).
class PassInTurnsEnds {
public:
    PassInTurnsEnds() = default;
    ~PassInTurnsEnds() { FinishPassInTurns(true); }
    PassInTurnsEnds(const PassInTurnsEnds&) = delete;
    PassInTurnsEnds& operator=(const PassInTurnsEnds&) = delete;
};

}  // namespace kitchen
