// The stand-in for X's key lookup when libX11's own function is missing: one line on
// standard error the first time a key is looked up, then silence.
#include "console/window/x11_keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using con::window::NextFunction;

TEST(NextFunction, AMissingFunctionIsReportedInOneLineOnlyOnce) {
    NextFunction next("XLookupString", nullptr);
    std::ostringstream err;
    for (int key = 0; key < 5; ++key) EXPECT_EQ(next.get(err), nullptr);
    const std::string said = err.str();
    EXPECT_NE(said.find("XLookupString"), std::string::npos) << said;
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST(NextFunction, AFunctionFoundIsHandedOnWithoutAWord) {
    int target = 0;
    NextFunction next("XLookupString", &target);
    std::ostringstream err;
    EXPECT_EQ(next.get(err), &target);
    EXPECT_EQ(next.get(err), &target);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
