// The category file's decoder (STORE.CAT as bytes): names, tax rates and the price factor
// decoded from any bytes keep to the reader's rules.
#include <cstdint>

#include "common/storefile.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int factor = 7;
    const common::StoreFile f = common::DecodeCategoryFile(fuzz::bytes_of(data, size), factor);
    require(factor == 1 || factor == 100);
    for (const auto* names : {&f.CategoryNames, &f.VendorNames})
        for (const std::string& name : *names) {
            require(name.size() <= size_t(common::kCategoryRecordLength));
            require(name.empty() || name.back() != ' ');
        }
    for (const int64_t rate : f.TaxRates) require(rate >= -2147483647 && rate <= 2147483647);
    return 0;
}
