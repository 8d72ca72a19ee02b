// The new form of the program's Profile against the old setter, option by option.
#include <gtest/gtest.h>

#include "brimlet/profile.h"
#include "support/profile_compare.h"

namespace {

TEST(BrimletProfileGuard, TheDifferencesFromTheDefaultsGiveTheOldProfile) {
    brimlet::SetBrimletProfile();
    const common::Profile old_profile = common::profile();
    testing_support::expect_same_profile(old_profile, brimlet::BrimletProfile());
    common::profile() = {};
}

}  // namespace
