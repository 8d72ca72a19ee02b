// The program clock: seconds since midnight in ticks of 1/18.2 s, the date and time texts,
// and sleeping. One clock object for the whole program; tests and scripted runs replace the
// real clock by a virtual one that moves only when told to (or when the program sleeps).
#pragma once

#include <memory>
#include <string>

namespace con {

constexpr double kTicksPerSecond = 18.2;

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, exact (not yet rounded to ticks).
    virtual double seconds_since_midnight() = 0;
    // Local date as day count (days since 1970-01-01) for the date text.
    virtual long days_since_epoch() = 0;
    // Sleeps `seconds`; the virtual clock just advances.
    virtual void sleep(double seconds) = 0;
    virtual bool is_virtual() const { return false; }
};

class RealClock : public Clock {
public:
    double seconds_since_midnight() override;
    long days_since_epoch() override;
    void sleep(double seconds) override;
};

class VirtualClock : public Clock {
public:
    // Starts at day `days` (since 1970-01-01), `seconds` after midnight.
    VirtualClock(long days, double seconds);
    // Parses "MM-DD-YYYY HH:MM:SS"; nullptr when malformed.
    static std::unique_ptr<VirtualClock> from_text(const std::string& text);
    double seconds_since_midnight() override;
    long days_since_epoch() override;
    void sleep(double seconds) override { advance(seconds); }
    bool is_virtual() const override { return true; }
    // Moves time forward; crossing midnight moves to the next day.
    void advance(double seconds);

private:
    long days_;
    double seconds_;
};

Clock& clock();
// Replaces the program clock (nullptr: back to the real clock).
void set_clock(std::unique_ptr<Clock> c);
// The virtual clock, when one is installed.
VirtualClock* virtual_clock();

// Seconds since midnight in whole ticks of 1/18.2 s (what the programs call the timer).
double timer();
// "MM-DD-YYYY" and "HH:MM:SS".
std::string date_text();
std::string time_text();
// Sleeps on the program clock (no CPU; no real time on the virtual clock).
void sleep_seconds(double seconds);

// Civil date helpers.
long days_from_civil(int year, int month, int day);
void civil_from_days(long days, int& year, int& month, int& day);

}  // namespace con
