// The store's LookupFile (MYSTORE.LKP as bytes): the password and the instruction lines
// decoded from any bytes keep to the readers' rules, and stored back by the station's
// writers decode as they were.
#include <cstdint>
#include <string>

#include "common/bytes.h"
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

    // Stored back by the station's writers, the password and each line read as they were.
    std::string record1(file.substr(0, lookup::kLookupRecordLength));
    lookup::PutPassword(record1, password);
    require(lookup::PasswordOfRecord(record1) == password);
    // Records 2-31 as one block, record 1 of the block first.
    const std::string lines = lookup::InstructionRecords(text.Lines);
    for (size_t set = 0; set < lookup::kInstructionSets; ++set)
        for (size_t line = 0; line < lookup::kLinesPerSet; ++line) {
            const long n = long(set * lookup::kLinesPerSet + line);
            lookup::LookupFileText again;
            lookup::DecodeLookupRecord(
                n + 2, common::RecordIn(lines, n + 1, lookup::kLookupRecordLength), again);
            require(again.Lines[set][line] == text.Lines[set][line]);
        }
    return 0;
}
