// The store file (STORE.POS): the shared reader of every field the suite uses, receive's
// own reading of the data folder and the look, and the stock table viewer, which shows the
// file's category and vendor names and its tax rates.
#include "common/shared.h"
#include "common/storefile.h"
#include "console/console.h"
#include "receive/main_flow.h"
#include "support/fuzz_console.h"
#include "support/receive_setup.h"

namespace {

const std::string kStoreFile = std::string(fuzz::kStore) + ".POS";

void ReadEveryField() {
    if (!con::file_open(4, kStoreFile, con::OpenMode::Random, common::kStoreRecordLength,
                        con::Access::Read, con::Create::NoCreate))
        return;
    common::StoreFile store;
    common::ReadStoreFields(4, store);
    con::file_close(4);
    common::StoreDataDrive(store.DataPath, "C:");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    fuzz::put_small_stock_table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_receive();
    fuzz::put_file(kStoreFile, fuzz::bytes_of(data, size));
    fuzz::run("", ReadEveryField);
    fuzz::run("", receive::ReadStoreFile);
    // The data folder the file names was read above; the viewer looks in the working
    // folder, so that no input sends it to another folder of this machine.
    auto& sh = common::shared();
    sh.DataPath.clear();
    sh.DataDrive = "C:";
    fuzz::run_viewer();
    return 0;
}
