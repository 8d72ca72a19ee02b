// The store's LookupFile (MYSTORE.LKP as bytes): the password and the instruction lines
// decoded from any bytes keep to the readers' rules, and stored back by the station's
// writers decode as they were.
#include <cstdint>
#include <string>

#include "lookup/lookup_file.h"
#include "support/fuzz_console.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

bool blank_or_zero(char c) { return c == ' ' || c == '\0'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::bytes_of(data, size);
    const lookup::LookupFileText text = lookup::DecodeLookupFile(file);
    const std::string& password = text.Password;
    require(password.size() <= 8);
    require(password.empty() ||
            (!blank_or_zero(password.front()) && !blank_or_zero(password.back())));
    for (const auto& set : text.Lines)
        for (const std::string& line : set) {
            require(line.size() <= size_t(lookup::kLookupRecordLength));
            require(line.find('\0') == std::string::npos);
            require(line.empty() || line.back() != ' ');
        }

    std::string record1(file.substr(0, lookup::kLookupRecordLength));
    record1.resize(lookup::kLookupRecordLength, '\0');
    lookup::PutPassword(record1, password);
    const lookup::LookupFileText again =
        lookup::DecodeLookupFile(record1 + lookup::InstructionRecords(text.Lines));
    require(again == text);
    return 0;
}
