#include "brimlet/money.h"

#include "common/pole_file.h"

namespace brimlet {

std::string FormatMoney(int decimal_mode, int32_t amount) {
    if (decimal_mode == common::pole::kWholeUnitsMode) return std::to_string(amount);
    if (amount == 0) return "0.00";
    // In 64 bits, so that the smallest 32-bit amount has a magnitude too.
    const int64_t wide = amount;
    const uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    const uint64_t whole = magnitude / 100, cents = magnitude % 100;
    std::string text = wide < 0 ? "-" : "";
    if (whole != 0) text += std::to_string(whole);
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

}  // namespace brimlet
