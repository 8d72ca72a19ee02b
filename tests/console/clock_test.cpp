/*
 * Tests the console clock. A virtual clock is parsed from "MM-DD-YYYY HH:MM:SS" text, installed
 * with set_clock, read back through date_text, time_text and timer, and moved by advance or
 * sleep_seconds. The fixture resets all registered state after each test, so a clock installed by
 * one test does not reach the next. The calendar test checks that days_from_civil and
 * civil_from_days invert each other. The real-clock test checks only the shape of its texts, since
 * their values change.
 */
#include "console/clock.h"
#include "console/state_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace {

using con::VirtualClock;

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { con::reset_all_state(); }
    // Inside a void helper, a failed ASSERT_TRUE returns from the helper only, so an unparsable
    // text leaves the previous clock in place.
    void start(const std::string& text) {
        auto vc = VirtualClock::from_text(text);
        ASSERT_TRUE(vc) << text;
        con::set_clock(std::move(vc));
    }
};

TEST_F(ClockTest, ReadsTheStartText) {
    start("07-04-2026 09:05:30");
    EXPECT_EQ(con::date_text(), "07-04-2026");
    EXPECT_EQ(con::time_text(), "09:05:30");
    EXPECT_TRUE(con::clock().is_virtual());
    EXPECT_EQ(con::virtual_clock()->text(), "07-04-2026 09:05:30");
}

TEST(VirtualClockText, RejectsWhatIsNoDateAndTime) {
    // Each entry breaks one rule: a one-digit month, the wrong separator, month 13 or 0, February
    // 29 in a non-leap year, April 31, hour 24, minute or second 60, a trailing space, a T in
    // place of the space, and letters in place of digits.
    const char* bad[] = {"",
                         "7-04-2026 09:05:30",
                         "07/04/2026 09:05:30",
                         "13-01-2026 00:00:00",
                         "00-10-2026 00:00:00",
                         "02-29-2025 00:00:00",
                         "04-31-2026 00:00:00",
                         "12-15-2026 24:00:00",
                         "12-15-2026 10:60:00",
                         "12-15-2026 10:00:60",
                         "12-15-2026 10:00:00 ",
                         "12-15-2026T10:00:00",
                         "ab-cd-efgh ij:kl:mn"};
    for (const char* t : bad) EXPECT_FALSE(VirtualClock::from_text(t)) << t;
    // The leap-year rule: 2024 is divisible by 4 and 2000 by 400, while 1900 is divisible by 100
    // but not by 400, so only 1900 is refused.
    EXPECT_TRUE(VirtualClock::from_text("02-29-2024 23:59:59"));
    EXPECT_TRUE(VirtualClock::from_text("02-29-2000 00:00:00"));
    EXPECT_FALSE(VirtualClock::from_text("02-29-1900 00:00:00"));
}

TEST_F(ClockTest, MidnightMovesTheDateAndWrapsTheTimer) {
    start("12-31-2026 23:59:59");
    const double before = con::timer();
    // 23:59:59 is 86399 seconds after midnight, so the timer reads just under that once it is
    // rounded down to ticks.
    EXPECT_GT(before, 86398.0);
    con::virtual_clock()->advance(1.5);
    EXPECT_EQ(con::date_text(), "01-01-2027");
    EXPECT_EQ(con::time_text(), "00:00:00");
    // The clock is now half a second past midnight. time_text drops the fraction, and the timer
    // restarts from zero, rounded down to a whole tick below 0.5.
    EXPECT_LT(con::timer(), 0.5);
    // Forty days from January 1: January's 31 days bring the clock to February 1, and nine more
    // bring it to February 10.
    con::virtual_clock()->advance(40 * 86400.0);
    EXPECT_EQ(con::date_text(), "02-10-2027");
    EXPECT_EQ(con::time_text(), "00:00:00");
}

TEST_F(ClockTest, LeapDayComesBetweenFebruaryAndMarch) {
    // One hour from 23:00 reaches the leap day of 2028, and one day more goes to March 1 rather
    // than March 0 or February 30.
    start("02-28-2028 23:00:00");
    con::sleep_seconds(3600);
    EXPECT_EQ(con::date_text(), "02-29-2028");
    con::sleep_seconds(86400);
    EXPECT_EQ(con::date_text(), "03-01-2028");
}

TEST_F(ClockTest, TimerRoundsDownToWholeTicks) {
    // Judged by how the cases use it, the second constructor argument is the time of day in
    // seconds.
    con::set_clock(std::make_unique<VirtualClock>(0, 0.0));
    const double tick = 1 / con::kTicksPerSecond;
    struct Case {
        double seconds;
        long ticks;
    } cases[] = {{0.0, 0},  {tick * 0.99, 0}, {tick, 1},         {tick * 1.5, 1},
                 {1.0, 18}, {10.0, 182},      {36000.0, 655200}, {86399.99, 1572479}};
    for (const auto& c : cases) {
        con::set_clock(std::make_unique<VirtualClock>(0, c.seconds));
        // Comparing in ticks with a tolerance absorbs the rounding error of dividing by
        // kTicksPerSecond.
        EXPECT_NEAR(con::timer() * con::kTicksPerSecond, static_cast<double>(c.ticks), 1e-6)
            << c.seconds;
    }
}

TEST_F(ClockTest, SleepingMovesOnlyTheVirtualClock) {
    start("12-15-2026 10:00:00");
    con::sleep_seconds(2);
    EXPECT_EQ(con::time_text(), "10:00:02");
    // Negative and zero sleeps leave the clock where it was.
    con::sleep_seconds(-5);
    con::sleep_seconds(0);
    EXPECT_EQ(con::time_text(), "10:00:02");
    // absolute_seconds is the number of days since 1970-01-01 times 86400, plus the seconds of the
    // day. Here 10:00:02 gives 36002.
    EXPECT_DOUBLE_EQ(con::clock().absolute_seconds(),
                     con::days_from_civil(2026, 12, 15) * 86400.0 + 36002);
}

TEST(Calendar, DaysAndDatesAgree) {
    // Day 0 is 1970-01-01, and 2000-03-01 falls 11017 days later.
    EXPECT_EQ(con::days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(con::days_from_civil(2000, 3, 1), 11017);
    // Stepping by 997 over ±800000 days covers dates on both sides of day 0. Each date must map
    // back to the same day number.
    for (long d = -800000; d <= 800000; d += 997) {
        int y, m, day;
        con::civil_from_days(d, y, m, day);
        ASSERT_EQ(con::days_from_civil(y, m, day), d);
    }
    EXPECT_EQ(con::date_text_of(con::days_from_civil(1999, 12, 31)), "12-31-1999");
    // 3661.9 seconds is 1 hour, 1 minute and 1.9 seconds, and the fraction is dropped.
    EXPECT_EQ(con::time_text_of(3661.9), "01:01:01");
}

TEST(RealClock, TextsHaveTheirForms) {
    // A null clock restores the real clock, which has no virtual face.
    con::set_clock(nullptr);
    EXPECT_FALSE(con::clock().is_virtual());
    EXPECT_EQ(con::virtual_clock(), nullptr);
    EXPECT_TRUE(std::regex_match(con::date_text(), std::regex(R"(\d\d-\d\d-\d{4})")));
    EXPECT_TRUE(std::regex_match(con::time_text(), std::regex(R"(\d\d:\d\d:\d\d)")));
    double t = con::timer();
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 86400);
}

}  // namespace
