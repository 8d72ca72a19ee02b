/*
 * Gives the program its date and time, either from a real clock that reads local civil time or
 * from a virtual clock set from text, whichever clock() returns. Dates are day counts where day 0
 * is 1970-01-01, converted both ways by days_from_civil and civil_from_days. Text forms are
 * MM-DD-YYYY and HH:MM:SS. A virtual clock moves only through advance. A platform reset removes
 * any installed clock, so clock() falls back to the real one.
 */
#include "console/clock.h"
#include "console/state_registry.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "console/keyboard.h"

namespace con {

namespace {

// Local civil time of one instant: day count and seconds since midnight.
void local_now(long& days, double& seconds) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // The part of a second that to_time_t drops. It is clamped at 0 because to_time_t may round up
    // rather than truncate.
    double frac = duration<double>(now - system_clock::from_time_t(t)).count();
    if (frac < 0) frac = 0;
    std::tm tm{};
    localtime_r(&t, &tm);
    days = days_from_civil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    seconds = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year and 1900 is not. `month` must be 1..12; from_text checks
    // this before calling.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly `width` digits at text[pos].
bool digits(const std::string& text, size_t pos, size_t width, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        // Text that is too short, or any non-digit, fails. For example, "2024" at pos 6 with width
        // 4 gives 2024.
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

std::unique_ptr<Clock>& installed() {
    static std::unique_ptr<Clock> c;
    return c;
}

}  // namespace

// ---- calendar ----------------------------------------------------------------------------

long days_from_civil(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at a year's end and January and February
    // belong to the year before. For 1970-01-01: year becomes 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(long days, int& year, int& month, int& day) {
    days += 719468;
    // Subtracting 146096 first makes the division round down for negative days, so dates before
    // the era start get era -1 instead of 0.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// ---- real clock --------------------------------------------------------------------------

double RealClock::seconds_since_midnight() {
    long d;
    double s;
    local_now(d, s);
    return s;
}

long RealClock::days_since_epoch() {
    long d;
    double s;
    local_now(d, s);
    return d;
}

double RealClock::absolute_seconds() {
    long d;
    double s;
    local_now(d, s);
    return d * kSecondsPerDay + s;
}

// On the key queue, so that closing the window ends a pause at once.
void RealClock::sleep(double seconds) {
    if (seconds > 0) keyboard().pause(seconds);
}

// ---- virtual clock -----------------------------------------------------------------------

VirtualClock::VirtualClock(long days, double seconds) : days_(days), seconds_(0) {
    // seconds_ starts at 0 and advance carries whole days. A start of 90000 seconds becomes one
    // more day and 3600 seconds.
    advance(seconds);
}

std::unique_ptr<VirtualClock> VirtualClock::from_text(const std::string& text) {
    int mo, d, y, h, mi, s;
    // Only the exact 19-character form "MM-DD-YYYY HH:MM:SS" is accepted.
    if (text.size() != 19 || text[2] != '-' || text[5] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return nullptr;
    if (!digits(text, 0, 2, mo) || !digits(text, 3, 2, d) || !digits(text, 6, 4, y) ||
        !digits(text, 11, 2, h) || !digits(text, 14, 2, mi) || !digits(text, 17, 2, s))
        return nullptr;
    // Days are checked against the month, so "02-29-2023 00:00:00" fails while 2024 passes.
    if (mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 || s > 59)
        return nullptr;
    return std::make_unique<VirtualClock>(days_from_civil(y, mo, d), h * 3600.0 + mi * 60 + s);
}

double VirtualClock::seconds_since_midnight() {
    std::lock_guard<std::mutex> lock(mu_);
    return seconds_;
}

long VirtualClock::days_since_epoch() {
    std::lock_guard<std::mutex> lock(mu_);
    return days_;
}

double VirtualClock::absolute_seconds() {
    std::lock_guard<std::mutex> lock(mu_);
    return days_ * kSecondsPerDay + seconds_;
}

void VirtualClock::advance(double seconds) {
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(seconds > 0)) return;
    std::lock_guard<std::mutex> lock(mu_);
    seconds_ += seconds;
    // For example, 86000 + 1000 = 87000 seconds leaves one more day and 600 seconds.
    if (seconds_ >= kSecondsPerDay) {
        double whole_days = std::floor(seconds_ / kSecondsPerDay);
        days_ += static_cast<long>(whole_days);
        seconds_ -= whole_days * kSecondsPerDay;
    }
}

std::string VirtualClock::text() {
    return date_text_of(days_since_epoch()) + " " + time_text_of(seconds_since_midnight());
}

// ---- the program clock -------------------------------------------------------------------

Clock& clock() {
    static RealClock real;
    Clock* c = installed().get();
    // An installed clock wins; otherwise the function-local real clock is used.
    return c ? *c : real;
}

void set_clock(std::unique_ptr<Clock> c) { installed() = std::move(c); }

// Null when no clock is installed or the installed clock is not virtual.
VirtualClock* virtual_clock() { return dynamic_cast<VirtualClock*>(installed().get()); }

double timer() {
    // A tiny allowance keeps a time that lies exactly on a tick from rounding down below it.
    double ticks = std::floor(clock().seconds_since_midnight() * kTicksPerSecond + 1e-7);
    return ticks / kTicksPerSecond;
}

std::string date_text_of(long days) {
    int y, m, d;
    civil_from_days(days, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", m, d, y);
    return buf;
}

std::string time_text_of(double seconds) {
    // Negative times clamp to 0, and values past a day wrap. For example, 3725.9 gives "01:02:05".
    long s = static_cast<long>(std::floor(seconds));
    if (s < 0) s = 0;
    s %= 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

std::string date_text() { return date_text_of(clock().days_since_epoch()); }

std::string time_text() { return time_text_of(clock().seconds_since_midnight()); }

void sleep_seconds(double seconds) {
    if (seconds > 0) clock().sleep(seconds);
}

namespace {
// Platform state: back to the real clock.
[[maybe_unused]] const bool kStateRegistered =
    register_state(StateGroup::Platform, [] { set_clock(nullptr); });
}  // namespace

}  // namespace con
