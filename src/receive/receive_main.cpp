#include "receive/receive_main.h"

#include "common/shared.h"
#include "common/stocktable.h"
#include "common/temporaries.h"
#include "console/runtime.h"
#include "receive/handoff.h"
#include "receive/main_flow.h"
#include "receive/state.h"
#include "receive/steps.h"

namespace receive {

void MainFlow(const std::string& command_line) {
    common::shared() = {};
    common::stock() = {};
    state() = {};
    SetUpProgram();
    common::SweepTemporaries("receive", "");
    SetUpScreen();
    ReadHandOffFile();
    ChooseMode(command_line);
    OpeningScreens();

    // A store named by the hand-off file skips the picker, until its index is found missing.
    // From then on the picker is shown even for one store, so that a folder whose only
    // store has no index can still be left with [ESC].
    bool have_store = !common::shared().DataFileName.empty();
    if (have_store) state().PageFileName = common::shared().DataFileName + state().PageExtension;
    bool index_missing = false;
    for (;;) {
        if (!have_store) ChooseStore(index_missing);
        have_store = false;
        ReadStoreFile();
        if (IndexCheck()) break;
        index_missing = true;
    }
    ReminderAndStockTable();
    RunSteps(Step::CheckPageFile);
}

void receive_main() { MainFlow(con::command_line()); }

}  // namespace receive
