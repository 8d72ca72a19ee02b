// One kitchen station's run from its start, as its own process, for the crash tests: the
// start-up's hold of the store and the settling of its journal, then one import pass of
// kitchen 1 (codes 1-5) from a data folder; with a print log, print-only mode instead,
// where each printed order's transaction number is appended to the log (one write a
// print), until its second probe. On a virtual clock, so the waits take no time.
//   kitchen_restart_worker PROGRAM_FOLDER DATA_FOLDER STORE [PRINT_LOG]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/runtime.h"
#include "kitchen/order_import.h"
#include "kitchen/order_journal.h"
#include "kitchen/order_journal_settle.h"
#include "kitchen/order_store.h"
#include "kitchen/order_store_setup.h"
#include "kitchen/print_order.h"
#include "kitchen/state.h"
#include "kitchen/transfer_probe.h"
#include "kitchen_one.h"
#include "../../kitchen/file_rights.h"

namespace {
constexpr char kEscape = 27;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: kitchen_restart_worker PROGRAM_FOLDER DATA_FOLDER STORE "
                     "[PRINT_LOG]\n");
        return 2;
    }
    // Dropped before any thread starts, so every thread of the program has dropped them.
    std::optional<kitchen_test::OrdinaryFileRights> rights;
    if (const char* ordinary = std::getenv("ORDINARY_RIGHTS"); ordinary && *ordinary == '1')
        rights.emplace();
    const std::string data = kitchen_worker::EnterProgramFolder(argv[1], argv[2]);
    const std::string log = argc == 5 ? std::filesystem::absolute(argv[4]).string() : "";
    con::set_clock(con::VirtualClock::from_text("12-15-2026 10:00:00"));
    return con::run_program([&] {
        kitchen_worker::SetUpKitchenOne(data, argv[3]);
        auto& st = kitchen::state();
        kitchen::SetTransferProbeBudget(10);  // a traced process is slow to answer
        if (!kitchen::HoldOrderStore()) return;
        kitchen::SettleOrderJournal();
        kitchen::OpenOrderStore();
        if (!log.empty()) {
            st.KitchenOptions[kitchen::opt::PrintOnly] = 1;
            // The log stands for the paper, which no failed file call of the station
            // touches: a record whose write failed (a fail run hits the log too) is made
            // again. A failed write writes nothing, so nothing is recorded twice.
            kitchen::SetPrintOrderRecorder([&](kitchen::PrintLines& lines) {
                const std::string record = lines[1].substr(6, 5) + "\n";
                for (int tries = 0; tries < 3; ++tries) {
                    std::FILE* f = std::fopen(log.c_str(), "ab");
                    if (!f) continue;
                    const bool put = std::fputs(record.c_str(), f) >= 0;
                    if (std::fclose(f) == 0 && put) return;
                }
            });
            // One key per probe: the first is dropped, the second ([ESC]) ends the loop.
            con::keyboard().push(con::KeyString(1, 'x'));
            con::keyboard().push(con::KeyString(1, kEscape));
        }
        kitchen::ImportOrders();
    });
}
