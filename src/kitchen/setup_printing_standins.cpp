// Stand-in for the setup screen until it is built: it only checks that the data folder
// and the store file are there.
#include "common/keyreader.h"
#include "common/look.h"
#include "common/opening.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/store_name.h"
#include "console/files.h"
#include "console/screen.h"
#include "kitchen/setup_printing.h"

namespace kitchen {

namespace {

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

}  // namespace kitchen
