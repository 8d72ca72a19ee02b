// The guard around import passes: a pass never nests inside another pass or a print.
#include "kitchen/order_import.h"

#include "console/clock.h"
#include "kitchen/import_pass.h"
#include "kitchen/pass_turns.h"
#include "kitchen/print_only.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

int& printing_depth() {
    static int depth = 0;
    return depth;
}

bool& pass_running() {
    static bool running = false;
    return running;
}

// Marks a pass as under way for its whole run, also when it unwinds.
struct PassRunning {
    PassRunning() { pass_running() = true; }
    ~PassRunning() { pass_running() = false; }
    PassRunning(const PassRunning&) = delete;
    PassRunning& operator=(const PassRunning&) = delete;
};

}  // namespace

PrintingScope::PrintingScope() { ++printing_depth(); }
PrintingScope::~PrintingScope() { --printing_depth(); }

bool Printing() { return printing_depth() > 0; }

bool ImportHeldOff() { return printing_depth() > 0 || pass_running() || PassInTurnsUnderWay(); }

namespace {

// One pass in turns with the screens, or the next turn of the one under way; `to_end`: ended
// before this returns.
void Import(bool to_end) {
    // A pass in turns goes on (not from within itself: a wait it opens imports nothing), also
    // beside a printer dialog, with the print's handler and ErrorFlag kept for it.
    if (PassInTurnsUnderWay()) {
        if (Printing()) {
            ResumePassInTurns(true);
        } else if (to_end) {
            FinishPassInTurns();
        } else {
            ResumePassInTurns();
        }
        return;
    }
    if (Printing() || pass_running()) return;
    std::string time8;
    {
        PassRunning running;
        if (!RunImportProbe(time8)) return;
    }
    RunPassInTurns([time8] {
        PassRunning running;
        ImportFoundFile(time8);
    });
    if (to_end) FinishPassInTurns();
}

}  // namespace

void ImportOrders() { Import(true); }

void ImportOrdersBesideKeys() { Import(false); }

void FinishWaitingTake() {
    if (Printing()) return;
    FinishPassInTurns();
    if (ImportHeldOff()) return;
    PassRunning running;
    if (state().KitchenOptions[opt::PrintOnly] != 0) PrintWaitingTail();
    else if (FinishingPassDue()) ImportFoundFile(con::time_text());
}

}  // namespace kitchen
