// The money text of the pole display's totals.
#include "brimlet/money.h"

#include <gtest/gtest.h>

#include <climits>

namespace brimlet_test {
namespace {

// With mode 0, amounts under one unit lose the leading zero (".05", "-.07"), except 0, which gives
// "0.00". Mode 100 prints the plain integer, and INT32_MIN checks the extreme negative amount.
TEST(FormatMoneyTest, HundredthsAndWholeUnits) {
    struct Case {
        int32_t amount;
        const char* hundredths;
        const char* whole;
    };
    const Case cases[] = {
        {0, "0.00", "0"},
        {5, ".05", "5"},
        {7, ".07", "7"},
        {-7, "-.07", "-7"},
        {10, ".10", "10"},
        {59, ".59", "59"},
        {100, "1.00", "100"},
        {120, "1.20", "120"},
        {1234, "12.34", "1234"},
        {-5, "-.05", "-5"},
        {-150, "-1.50", "-150"},
        {1200, "12.00", "1200"},
        {INT32_MAX, "21474836.47", "2147483647"},
        {INT32_MIN, "-21474836.48", "-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brimlet::FormatMoney(0, c.amount), c.hundredths) << c.amount;
        EXPECT_EQ(brimlet::FormatMoney(100, c.amount), c.whole) << c.amount;
    }
}

// Only exactly 100 switches the form; 99, 101, -100 and 32767 all keep hundredths.
TEST(FormatMoneyTest, OnlyExactlyOneHundredGivesWholeUnits) {
    for (int mode : {0, 1, 99, 101, -100, 32767})
        EXPECT_EQ(brimlet::FormatMoney(mode, 1259), "12.59") << mode;
    EXPECT_EQ(brimlet::FormatMoney(100, 1259), "1259");
}

}  // namespace
}  // namespace brimlet_test
