// One kitchen station's order screen, as its own process, for the power-cut tests: the
// start-up's hold of the store and the settling of its journal, then the order screen of
// kitchen 1 (codes 1-5) typed by a key script, with the import passes of its key waits.
// Before each key of the script is handed over, its index (from 0) is appended to KEY_LOG:
// the key before it was done with. On a virtual clock from midnight, so that no pass
// takes the transfer file during the first 2 seconds, and the script's waits take no time.
//   kitchen_delete_worker PROGRAM_FOLDER DATA_FOLDER STORE SCRIPT KEY_LOG
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/profile.h"
#include "console/clock.h"
#include "console/headless/headless.h"
#include "console/runtime.h"
#include "kitchen/key_wait_hooks.h"
#include "kitchen/kitchen_texts.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/order_screen.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/profile.h"
#include "kitchen/state.h"
#include "kitchen/transfer_probe.h"
#include "kitchen_one.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: kitchen_delete_worker PROGRAM_FOLDER DATA_FOLDER STORE SCRIPT "
                     "KEY_LOG\n");
        return 2;
    }
    const std::string log = std::filesystem::absolute(argv[5]).string();
    const std::string data = kitchen_worker::EnterProgramFolder(argv[1], argv[2]);
    std::vector<con::headless::ScriptStep> steps;
    std::string error;
    if (!con::headless::parse_script(argv[4], steps, &error)) {
        std::fprintf(stderr, "kitchen_delete_worker: %s\n", error.c_str());
        return 2;
    }
    con::set_clock(con::VirtualClock::from_text("12-15-2026 00:00:00"));
    con::headless::ScriptDriver driver(std::move(steps));
    driver.on_key([&](size_t index) {
        if (std::FILE* f = std::fopen(log.c_str(), "ab")) {
            std::fprintf(f, "%zu\n", index);
            std::fclose(f);
        }
    });
    driver.install();
    const int status = con::run_program([&] {
        kitchen_worker::SetUpKitchenOne(data, argv[3]);
        common::profile() = kitchen::KitchenProfile();
        kitchen::LoadKitchenTexts();
        kitchen::SetTransferProbeBudget(10);  // a traced process is slow to answer
        kitchen::KitchenWaitHooks hooks;
        if (!kitchen::HoldOrderStore()) return;
        kitchen::SettleOrderJournal();
        kitchen::OpenOrderStore();
        kitchen::state().ImportEnabled = 1;
        kitchen::OrderScreen();
    });
    driver.uninstall();
    return status;
}
