// The customer's lookup screen: instruction pages in the top half, the lookup window in the
// bottom half, a stock number (or vendor stock number) entered and searched; [F1] a gift
// card's balance, [PgUp]/[PgDn] the pages (mode 1), [ESC] the menu password.
#pragma once

#include "lookup/lookup_file.h"

namespace lookup {

// The store values the screen reads on every entry.
struct StoreValues {
    int capacity_code = 0;       // StoreFile record 1 byte 71
    int price_decimal_code = 0;  // record 2 byte 61
    int gift_card_flag = 0;      // record 384 byte 79
};
// PriceFactor: 100 for a price decimal code of 3 or more, else 1.
int LookupPriceFactor(int price_decimal_code);

// The instruction pages and the page shown (3: no page holds text).
struct InstructionPages {
    Instructions lines;
    int current = 3;
};
// Draws page `page` (0-2) unless it is empty; returns its last non-empty line (0: empty).
int ShowInstructionPage(const InstructionPages& pages, int page);
// The nearest page in `step`'s direction (-1, +1) that holds text is shown.
void TurnInstructionPage(InstructionPages& pages, int step);

// Runs the screen until the menu password (or none) lets the staff back to the menu.
void LookupScreen();

}  // namespace lookup
