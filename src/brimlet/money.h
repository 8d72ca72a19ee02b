// The pole display's money text.
#pragma once

#include <cstdint>
#include <string>

namespace brimlet {

// An amount of a pole file's totals as shown: at a decimal mode of exactly 100 a whole
// number; otherwise hundredths with two decimals and no digit before the point below one
// unit ("0.00", ".59", "-.05", "12.30"). No blanks around it.
std::string FormatMoney(int decimal_mode, int32_t amount);

}  // namespace brimlet
