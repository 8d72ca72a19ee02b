// The setup menu, the station's home screen, and the choice of the stock-number mode.
#pragma once

namespace lookup {

// Runs until the user quits (ESC or item 6), then ends the program through the good-bye
// screen. Every screen reached from it comes back to a menu drawn anew, item 1 highlighted.
[[noreturn]] void SetupMenu();

// Sets StockNumberMode from the mode list (ESC keeps it) and stores it in LOOKUP.DAT.
void ChooseStockNumberMode();

}  // namespace lookup
