// One kitchen station's import, run as its own process: real import passes of kitchen 1
// (codes 1-5) from a shared data folder into its own order store, with each filed order
// moved on to a log at once (its transaction number, one line per order), so the store
// never fills. Ends once the file STOP is in the data folder and a pass finds no transfer
// file.
//   import_worker PROGRAM_FOLDER DATA_FOLDER STORE LOG_FILE
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/shared.h"
#include "console/runtime.h"
#include "kitchen/order_import.h"
#include "kitchen/order_store.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/state.h"
#include "kitchen_one.h"

namespace {

// Logs the orders filed by the last pass, slot by slot, and frees their slots.
void MoveFiledOrders(std::ofstream& log) {
    auto& states = kitchen::state().SlotStates;
    for (int s = 1; s <= kitchen::kSlots; ++s) {
        if (states[size_t(s)] != 1) continue;
        const kitchen::SlotContents slot = kitchen::ReadSlot(s);
        log << slot.text[1].substr(6, 5) << "\n";
        kitchen::WriteSlotState(s, 0);
        states[size_t(s)] = 0;
    }
    log.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: import_worker PROGRAM_FOLDER DATA_FOLDER STORE LOG_FILE\n");
        return 2;
    }
    const std::string data = kitchen_worker::EnterProgramFolder(argv[1], argv[2]);
    const std::string stop = data + "STOP";
    std::ofstream log(argv[4]);
    return con::run_program([&] {
        kitchen_worker::SetUpKitchenOne(data, argv[3]);
        auto& sh = common::shared();
        auto& st = kitchen::state();
        kitchen::OpenOrderStore();
        for (;;) {
            const bool stopping = std::filesystem::exists(stop);
            st.RefreshFlag = 0;
            kitchen::ImportOrders();
            MoveFiledOrders(log);
            if (stopping && sh.ErrorFlag == 1 && st.RefreshFlag == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}
