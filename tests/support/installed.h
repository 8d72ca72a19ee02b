// Tests that need a program or a package that scripts/setup installs (Xvfb, xdotool,
// openal-soft's wave output, the console fonts). Where one is missing the test skips, so a
// developer's machine without it still runs the rest; under CI (CI=true) scripts/setup has
// installed them all, and the same gap is a missing install step: the test fails instead.
//
//   SKIP_UNLESS_INSTALLED(!find_in_path("Xvfb").empty(), "Xvfb (package xvfb)");
//
// Skips that depend on what the machine permits (dropping capabilities, tracing a process,
// reading a child's memory) are plain GTEST_SKIPs: scripts/unit_tests lists them by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testing_support {

// CI=true in the environment, as .ci/run sets it.
inline bool ci_run() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace testing_support

// Ends the test (a skip, or a failure under CI) unless `present`. A statement in a test body
// or a fixture's SetUp.
#define SKIP_UNLESS_INSTALLED(present, what)                                              \
    if (present) {                                                                        \
    } else if (testing_support::ci_run())                                                 \
        FAIL() << what << " is missing; scripts/setup installs it (CI=true: not a skip)"; \
    else GTEST_SKIP() << what << " is missing; scripts/setup installs it"
