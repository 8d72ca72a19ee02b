/*
 * Turns 24-hour hours and "HH:MM" texts into a 12-hour clock with an a or p suffix.
 */
#include "common/clock_text.h"

namespace common {

int TwelveHour(int hour) {
    // Hour 0 gives -1 % 12 + 1 = 0 and so 12; hour 13 gives 1; hour 12 gives 12.
    const int h = (hour - 1) % 12 + 1;  // the remainder keeps the dividend's sign
    return h == 0 ? 12 : h;
}

char HourLetter(int hour) { return hour > 11 ? 'p' : 'a'; }

std::string Clock12Of(std::string_view time_text) {
    int hour = 0;
    // Reads up to two leading digits and stops at a non-digit, so "7:05" gives hour 7.
    for (size_t i = 0; i < 2 && i < time_text.size(); ++i) {
        if (time_text[i] < '0' || time_text[i] > '9') break;
        hour = hour * 10 + (time_text[i] - '0');
    }
    // Minutes are the 4th and 5th characters; shorter text gives "00".
    const std::string minutes = time_text.size() >= 5 ? std::string(time_text.substr(3, 2)) : "00";
    const std::string hours = " " + std::to_string(TwelveHour(hour));
    // Keeps the last two characters of the blank-padded hour, so "13:05" gives " 1:05p".
    return hours.substr(hours.size() - 2) + ":" + minutes + HourLetter(hour);
}

std::string Clock12mOf(std::string_view time_text) { return Clock12Of(time_text) + "m"; }

}  // namespace common
