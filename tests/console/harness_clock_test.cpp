// The harness on the real program clock: a wait of the script takes real time.
#include <gtest/gtest.h>

#include <chrono>

#include "support/harness.h"

namespace {

using testing_support::Harness;

TEST(HarnessRealClock, WaitsOfTheScriptTakeRealTime) {
    Harness h(testing_support::kRealClock);
    EXPECT_FALSE(con::clock().is_virtual());
    h.keys("{WAIT 0.03}x");
    con::KeyString key;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(h.run([&] { key = con::wait_key(); }), 0);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(key, "x");
    EXPECT_GE(took.count(), 0.03);
}

}  // namespace
