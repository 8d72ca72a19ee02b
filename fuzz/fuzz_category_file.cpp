// The category file (STORE.CAT), which the stock table viewer reads for its names, tax
// rates and price factor when the store file is missing.
#include "common/shared.h"
#include "common/storefile.h"
#include "support/fuzz_console.h"
#include "support/receive_setup.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    fuzz::put_small_stock_table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_receive();
    fuzz::put_file(std::string(fuzz::kStore) + ".CAT", fuzz::bytes_of(data, size));
    fuzz::run("", [] {
        common::StoreFile store;
        common::ReadCategoryFile(store);
    });
    fuzz::run_viewer();
    return 0;
}
