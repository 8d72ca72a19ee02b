#include "kitchen/pass_turns.h"

#include <chrono>

#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/clock.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/turns.h"
#include "kitchen/order_store.h"
#include "kitchen/state.h"
#include "kitchen/transfer_probe.h"

namespace kitchen {

namespace {

// How long the pass keeps the turn before a point hands it back: a key typed meanwhile waits
// that long, and the call on the share under way when it came.
constexpr double kTurnSeconds = 0.2;

using Steady = std::chrono::steady_clock;

con::Turns& turns();


// What the program flow had when it gave the pass the turn, and what the pass had when it
// handed it back: each gets its own again.
struct Side {
    int error_flag = 0;
    con::ArmedHandler armed;
};

struct TurnState {
    Side flow;
    Side pass;
    bool pass_saved = false;
    Steady::time_point turn_began{};
    unsigned long long taken = 0;
    int no_turns = 0;
    bool every_point = false;
};

TurnState& turn_state() {
    static TurnState s;
    return s;
}

Side Keep() { return {common::shared().ErrorFlag, con::armed_handler()}; }

void Restore(const Side& side) {
    common::shared().ErrorFlag = side.error_flag;
    con::rearm(side.armed);
}

// Program flow, before the pass's turn: what the flow has now, kept for it, and the pass's own
// handler and ErrorFlag back (on its first turn it starts with the flow's). The flow gets its
// own again when the pass yields, not when it ends: a pass's effects on them stay, as when it
// runs in the flow.
void BeginTurn() {
    TurnState& s = turn_state();
    s.flow = Keep();
    if (s.pass_saved) Restore(s.pass);
    s.pass_saved = false;
    s.turn_began = Steady::now();
}

bool GiveTurn() {
    BeginTurn();
    return turns().resume();
}

bool TurnDue() {
    const TurnState& s = turn_state();
    if (s.no_turns > 0 || !turns().in_work()) return false;
    // After a call given up on the data folder the rest of the key fails at once on it
    // (dead_shares.h): a key looked at now would have the calls that follow wait again.
    if (con::known_dead_share(TransferFilePath())) return false;
    if (s.every_point) return true;
    if (con::clock().is_virtual()) return false;
    return std::chrono::duration<double>(Steady::now() - s.turn_began).count() >= kTurnSeconds;
}

// The pass's turn point (con::turn_point on its thread): once a turn is due, the order store
// closed for the screens and the flow's handler and ErrorFlag back, the turn handed back.
void HandTurnBack() {
    if (!TurnDue()) return;
    TurnState& s = turn_state();
    const bool store_open = con::file_is_open(StoreNumber());
    if (store_open) CloseStoreFile();
    s.pass = Keep();
    s.pass_saved = true;
    Restore(s.flow);
    ++s.taken;
    turns().yield();
    // The flow gave the turn back (GiveTurn put the pass's own handler and flag back).
    if (store_open) OpenStoreFile();
}

// Never destroyed: a pass still under way when the process ends is left as a killed one is.
con::Turns& turns() {
    static con::Turns* t = [] {
        auto* made = new con::Turns;
        made->set_point(HandTurnBack);
        return made;
    }();
    return *t;
}

}  // namespace

void RunPassInTurns(const std::function<void()>& pass) {
    TurnState& s = turn_state();
    s.taken = 0;
    s.pass_saved = false;
    BeginTurn();
    turns().start(pass);
}

bool PassInTurnsUnderWay() { return turns().under_way(); }

void ResumePassInTurns(bool keep_flow) {
    if (!turns().under_way() || turns().in_work()) return;
    const Side flow = Keep();
    if (!GiveTurn() && keep_flow) Restore(flow);
}

void FinishPassInTurns(bool quietly) {
    if (!turns().under_way() || turns().in_work()) return;
    const NoTurns to_its_end;  // no more turns handed back: the pass runs to its end
    try {
        while (GiveTurn()) {
        }
    } catch (...) {
        if (!quietly) throw;
    }
}

void TakeTurn() { con::turn_point(); }

unsigned long long TurnsTaken() { return turn_state().taken; }

NoTurns::NoTurns() { ++turn_state().no_turns; }
NoTurns::~NoTurns() { --turn_state().no_turns; }

void SetTurnAtEveryPoint(bool every) { turn_state().every_point = every; }

}  // namespace kitchen
