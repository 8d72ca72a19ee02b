// Stand-ins for the setup and printing until they are built: the setup only checks that
// the data folder and the store file are there, the printing prints nothing.
#include "common/keyreader.h"
#include "common/look.h"
#include "common/opening.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/store_name.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "kitchen/order_import.h"
#include "kitchen/setup_printing.h"

namespace kitchen {

namespace {

std::function<void(PrintLines&)>& recorder() {
    static std::function<void(PrintLines&)> r;
    return r;
}

[[maybe_unused]] const bool kRecorderRegistered =
    con::register_state(con::StateGroup::Program, [] { recorder() = nullptr; });

bool StoreFileThere() {
    const auto& sh = common::shared();
    return !sh.DataPath.empty() && common::IsStoreName(sh.DataFileName) &&
           con::file_exists(sh.DataPath + sh.DataFileName + ".POS");
}

}  // namespace

void KitchenSetup() {
    common::ClearScreenIn(15, 7);
    common::PutText(12, 22, "Setup is not available in this build.");
    common::GetKeyPolling(0);
    if (!StoreFileThere()) common::GoodbyeExit();
}

void PrintOrder(PrintLines& lines) {
    PrintingScope printing;
    if (recorder()) recorder()(lines);
}

void ConfigureSetupForms(common::Profile&) {}

void SetPrintOrderRecorder(std::function<void(PrintLines& lines)> r) { recorder() = std::move(r); }

}  // namespace kitchen
