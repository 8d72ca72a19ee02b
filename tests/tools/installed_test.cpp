// The skip of a test whose install is missing: a failure under CI, so that CI cannot pass
// with a step of scripts/setup gone.
#include "support/installed.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// CI as given for the object's lifetime, then as it was.
class CiSetting {
public:
    explicit CiSetting(const char* value) {
        if (const char* was = std::getenv("CI")) was_ = was;
        if (value) setenv("CI", value, 1);
        else unsetenv("CI");
    }
    ~CiSetting() {
        if (was_) setenv("CI", was_->c_str(), 1);
        else unsetenv("CI");
    }

private:
    std::optional<std::string> was_;
};

void NeedsAMissingTool() { SKIP_UNLESS_INSTALLED(false, "the frobnicator (package frob)"); }
void NeedsAPresentTool() { SKIP_UNLESS_INSTALLED(true, "the frobnicator (package frob)"); }

TEST(InstalledSkip, UnderCiAMissingInstallFailsAndNamesWhatIsMissing) {
    CiSetting ci("true");
    EXPECT_FATAL_FAILURE(NeedsAMissingTool(), "the frobnicator (package frob) is missing");
}

TEST(InstalledSkip, WhatIsInstalledNeitherSkipsNorFails) {
    for (const char* value : {"true", static_cast<const char*>(nullptr)}) {
        CiSetting ci(value);
        NeedsAPresentTool();
        EXPECT_FALSE(::testing::Test::HasFailure());
        EXPECT_FALSE(::testing::Test::IsSkipped());
    }
}

TEST(InstalledSkip, OnlyTheExactValueTrueCountsAsCi) {
    const struct {
        const char* value;
        bool ci;
    } cases[] = {{"true", true}, {"1", false}, {"false", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        CiSetting ci(c.value);
        EXPECT_EQ(testing_support::ci_run(), c.ci) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
