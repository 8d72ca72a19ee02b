// The 12-hour clock of the screens and files: the hour of the day h (0-23) is shown as
// ((h - 1) mod 12) + 1, a result of 0 counting as 12, with the letter "a" for the hours
// 0-11 and "p" for 12-23. Two texts use it, each in its own form.
#pragma once

#include <string>
#include <string_view>

namespace common {

// 12 for the hours 0 and 12, 1-11 for 1-11 and 13-23.
int TwelveHour(int hour);
// 'a' for the hours 0-11, 'p' for 12-23.
char HourLetter(int hour);

// A time of day "HH:MM:SS" as six characters, the hour right-aligned in two: " 9:05a",
// "12:30p" (the time kept in receive's page files).
std::string Clock12Of(std::string_view time_text);
// The same with "m" after the letter, seven characters: " 9:05am", "12:05am" (the clock of
// the key readers).
std::string Clock12mOf(std::string_view time_text);

}  // namespace common
