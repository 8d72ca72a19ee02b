// The guard around import passes: a pass never nests inside another pass or a print.
#include "kitchen/order_import.h"

#include "kitchen/import_pass.h"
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

bool ImportHeldOff() { return printing_depth() > 0 || pass_running(); }

void ImportOrders() {
    if (ImportHeldOff()) return;
    PassRunning running;
    RunImportPass();
}

void FinishWaitingTake() {
    if (ImportHeldOff()) return;
    PassRunning running;
    if (state().KitchenOptions[opt::PrintOnly] != 0) PrintWaitingTail();
    else RunFinishingPass();
}

}  // namespace kitchen
