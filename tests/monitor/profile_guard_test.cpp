// The new form of the program's Profile against the old setter, option by option.
#include <gtest/gtest.h>

#include "monitor/profile.h"
#include "support/profile_compare.h"

namespace {

TEST(MonitorProfileGuard, TheDifferencesFromTheDefaultsGiveTheOldProfile) {
    monitor::SetMonitorProfile();
    const common::Profile old_profile = common::profile();
    testing_support::expect_same_profile(old_profile, monitor::MonitorProfile());
    testing_support::expect_same_keys(monitor::PollingReaderOptions(),
                                      monitor::PollingReaderDialect());
    common::profile() = {};
}

}  // namespace
