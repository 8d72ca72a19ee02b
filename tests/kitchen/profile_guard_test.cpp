// The new form of the program's Profile against the old setter, option by option.
#include <gtest/gtest.h>

#include "kitchen/profile.h"
#include "support/profile_compare.h"

namespace {

TEST(KitchenProfileGuard, TheDifferencesFromTheDefaultsGiveTheOldProfile) {
    kitchen::SetUpProfile();
    const common::Profile old_profile = common::profile();
    testing_support::expect_same_profile(old_profile, kitchen::KitchenProfile());
    common::profile() = {};
}

}  // namespace
