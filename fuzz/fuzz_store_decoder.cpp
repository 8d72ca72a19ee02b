// The store file's decoder (STORE.POS as bytes): every field the suite uses, decoded from
// any bytes, keeps to the readers' rules.
#include <cstdint>

#include "common/storefile.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const common::StoreFile f = common::DecodeStoreFile(fuzz::bytes_of(data, size));
    require(f.TaxRates[0] == 0);
    for (const int64_t rate : f.TaxRates) require(rate <= 100000);
    require(f.PrinterReadyCode != 0);
    require(f.PrinterDevice.size() == 5);
    for (const auto* names : {&f.CategoryNames, &f.VendorNames})
        for (const std::string& name : *names) require(name.size() == size_t(common::kNameWidth));
    if (!f.DataPath.empty()) {
        const char end = f.DataPath.back();
        require(end == '\\' || end == ':' || end == '/');
    }
    return 0;
}
