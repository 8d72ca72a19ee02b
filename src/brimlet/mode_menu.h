// The mode menu and the start of a display mode.
#pragma once

#include <string>

namespace brimlet {

// First column of the data folder line on row 23: 40 less half its length, the half
// rounded to the nearest whole number, halves to the even one.
int CentredColumn(int length);

// The program state reset, the settings read, the menu shown and the chosen item run;
// returns when that item is done. Quit and ESC end the program.
void ModeMenu();

// The settings of PATH.DAT into the program state and DataPath; the stored display mode.
int LoadSettings();

// The display mode in state().DisplayMode, with its screen set-up.
void StartDisplayMode();

}  // namespace brimlet
