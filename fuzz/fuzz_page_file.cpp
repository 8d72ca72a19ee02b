// The page file (STORE.RCV, STORE.INV), which the register program also writes and reads:
// the status check (creation time, pages, count-slip flags), the page list, a page or a
// count slip loaded into the editor with the descriptions of its stock numbers.
#include "common/shared.h"
#include "receive/main_flow.h"
#include "receive/state.h"
#include "receive/steps.h"
#include "support/fuzz_console.h"
#include "support/receive_setup.h"

namespace {

// From the file check through the main menu's first item to the editor, then its lines.
constexpr char kReceivingKeys[] = "x1{ENTER}{END}{ENTER}{PGDN}{PGDN}{PGDN}{END}";
constexpr char kInventoryKeys[] = "x1{ENTER}{ENTER}{PGDN}{PGDN}{PGDN}{END}";

void ReadAs(bool inventory, std::string_view bytes) {
    fuzz::reset_receive();
    auto& st = receive::state();
    common::shared().InventoryMode = inventory ? 1 : 0;
    st.PageExtension = inventory ? ".INV" : ".RCV";
    st.PageFileName = std::string(fuzz::kStore) + st.PageExtension;
    fuzz::put_file(st.PageFileName, bytes);
    fuzz::run("", receive::ReminderAndStockTable);
    fuzz::run(inventory ? kInventoryKeys : kReceivingKeys,
              [] { receive::RunSteps(receive::Step::CheckPageFile); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    fuzz::put_small_stock_table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAs(false, fuzz::bytes_of(data, size));
    ReadAs(true, fuzz::bytes_of(data, size));
    return 0;
}
