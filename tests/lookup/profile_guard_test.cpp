// The new form of the program's Profile against the old setter, option by option.
#include <gtest/gtest.h>

#include "lookup/profile.h"
#include "support/profile_compare.h"

namespace {

TEST(LookupProfileGuard, TheDifferencesFromTheDefaultsGiveTheOldProfile) {
    lookup::SetLookupProfile();
    const common::Profile old_profile = common::profile();
    testing_support::expect_same_profile(old_profile, lookup::LookupProfile());
    testing_support::expect_same_stock_options(common::stock_options(),
                                               lookup::LookupStockOptions());
    common::stock_options() = {};
    common::profile() = {};
}

}  // namespace
