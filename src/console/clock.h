// The program clock: seconds since midnight in ticks of 1/18.2 s, the date and time texts,
// and sleeping. One clock object for the whole program; tests and scripted runs replace the
// real clock by a virtual one that moves only when told to (or when the program sleeps).
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace con {

constexpr double kTicksPerSecond = 18.2;
constexpr double kSecondsPerDay = 86400;

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, exact (not yet rounded to ticks).
    virtual double seconds_since_midnight() = 0;
    // Local date as day count (days since 1970-01-01) for the date text.
    virtual long days_since_epoch() = 0;
    // Days times 86400 plus seconds since midnight, read at one instant: a time that keeps
    // growing across midnight (for deadlines).
    virtual double absolute_seconds() = 0;
    // Sleeps `seconds`; the virtual clock just advances. The real clock's sleep ends the
    // program when it is asked to stop (KeyQueue::interrupt), before or during the sleep.
    virtual void sleep(double seconds) = 0;
    virtual bool is_virtual() const { return false; }
};

class RealClock : public Clock {
public:
    double seconds_since_midnight() override;
    long days_since_epoch() override;
    double absolute_seconds() override;
    void sleep(double seconds) override;
};

class VirtualClock : public Clock {
public:
    // Starts at day `days` (since 1970-01-01), `seconds` after midnight.
    VirtualClock(long days, double seconds);
    // Parses "MM-DD-YYYY HH:MM:SS"; nullptr when malformed or not a real date and time.
    static std::unique_ptr<VirtualClock> from_text(const std::string& text);
    double seconds_since_midnight() override;
    long days_since_epoch() override;
    double absolute_seconds() override;
    void sleep(double seconds) override { advance(seconds); }
    bool is_virtual() const override { return true; }
    // Moves time forward (negative amounts are ignored); crossing midnight moves to the
    // next day.
    void advance(double seconds);
    // "MM-DD-YYYY HH:MM:SS" of the present virtual time (the form from_text reads).
    std::string text();

private:
    std::mutex mu_;
    long days_;
    double seconds_;
};

Clock& clock();
// Replaces the program clock (nullptr: back to the real clock). Done at start-up or by a
// test, while nothing reads the clock.
void set_clock(std::unique_ptr<Clock> c);
// The virtual clock, when one is installed.
VirtualClock* virtual_clock();

// Seconds since midnight in whole ticks of 1/18.2 s (what the programs call the timer).
double timer();
// "MM-DD-YYYY" and "HH:MM:SS".
std::string date_text();
std::string time_text();
// The same texts of a given day count and of seconds since midnight.
std::string date_text_of(long days);
std::string time_text_of(double seconds);
// Sleeps on the program clock (no CPU; no real time on the virtual clock); ends the
// program when the window was closed (see Clock::sleep).
void sleep_seconds(double seconds);

// Civil date helpers (proleptic Gregorian calendar).
long days_from_civil(int year, int month, int day);
void civil_from_days(long days, int& year, int& month, int& day);

}  // namespace con
