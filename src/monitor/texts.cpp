/*
 * The monitor's text source is a run of sections, each opened by an "@" starting point and
 * followed by its items, with quoted items keeping their blanks. ORIGINS holds six column-row
 * pairs: panels 1-3 at columns 2, 28 and 54 of row 1, and panels 4-6 at the same columns of row
 * 13. BANNER and WELCOME follow. Loading joins this source with the calculator's texts into the
 * shared text block.
 */
#include "monitor/texts.h"

#include <string>

#include "common/calculator.h"
#include "common/textblock.h"

namespace monitor {

// Text block source (UTF-8): quoted items keep their blanks.
const char* const kMonitorTexts =
    "@ORIGINS\n"
    "2, 1, 28, 1, 54, 1, 2, 13, 28, 13, 54, 13\n"
    "@BANNER\n"
    "\"   ██████▄    ▄█████▄   ██     ██\"\n"
    "\"   ██    ██  ██     ██  ██     ██\"\n"
    "\"   ██    ██  ██     ██  ██     ██\"\n"
    "\"   ██    ██  ██     ██   ██   ██\"\n"
    "\"   ██████▀    ▀█████▀     ▀███▀\"\n"
    "\"        ██████▄    ▄█████▄   ███    ██  ████████\"\n"
    "\"        ██    ██  ██     ██  ████   ██  ██\"\n"
    "\"        ██████▀   █████████  ██ ██  ██  ██████\"\n"
    "\"        ██   ██   ██     ██  ██  ██ ██  ██\"\n"
    "\"        ██    ██  ██     ██  ██   ████  ████████\"\n"
    "@WELCOME\n"
    "\"   Dovrane lets one computer on the network display the sales on up to\"\n"
    "\"6 registers as they are rung up, so that supervisors can look for\"\n"
    "\"unusual activity on the sales floor. Discounts, reductions, price\"\n"
    "\"changes, payouts, refunds and other subtractions are highlighted.\"\n"
    "\"   Each register's output to the pole display is shown in one of 6\"\n"
    "\"windows. Registers without a pole display work as well, because the\"\n"
    "\"register saves its pole display output to a disk file.\"\n"
    "\"   While only 6 registers are shown at a time, up to 15 registers can\"\n"
    "\"be set up for monitoring and switched into the windows at any time.\"\n"
    "\"   Each window shows only 11 lines, but every register's transactions\"\n"
    "\"of the day stay in its window and can be scrolled through with the\"\n"
    "\"arrow keys, [PAGE UP], [PAGE DOWN], [HOME] and [END]; [TAB] makes the\"\n"
    "\"next window the active one. The lines are kept for the day only: the\"\n"
    "\"register system's own journal is the record of a sale, and it is\"\n"
    "\"able to print out text you select.\"\n"
    "\"                                  Written for the store register suite.\"\n";

void LoadMonitorTexts() {
    // The calculator's texts are appended after WELCOME, so their starting points come last in the
    // block.
    common::text_load(std::string(kMonitorTexts) + common::kCalculatorTexts);
}

}  // namespace monitor
