// The parts of receive's main flow, in the order MainFlow runs them (receive_main.h).
// Exposed so that tests can run one part at a time.
#pragma once

#include <string>
#include <vector>

namespace receive {

// receive's options for the shared routines (ReceiveProfile), its text block and its
// disk-error handler.
void SetUpProgram();

// The screen mode, the look, the video-page test and the current drive.
void SetUpScreen();

// Inventory mode when the command line holds the capital letters INV anywhere or the
// hand-off file's ModeNumber is 1; receiving mode otherwise. Sets InventoryMode, ModeWord
// and PageExtension, and the welcome screen of the mode in the profile.
void ChooseMode(const std::string& command_line);

// The banner (the title of the mode) and the welcome screen.
void OpeningScreens();

// The store picker: lists the stores of the working folder, takes the only one (unless
// `even_one`: after a store whose index is missing the user picks, or leaves with [ESC],
// even from one) or lets the user pick, and goes through the drive menu when there is none
// or the user asks for another drive. Sets DataFileName (trimmed, upper case) and
// PageFileName.
void ChooseStore(bool even_one = false);

// The store file in the working folder, when there is one: DataPath (by the shared rule of
// the store file: a folder without its closing "\" gets one), DataDrive and the look. Read
// under the silent handler.
void ReadStoreFile();

// Whether the store's index file exists. When it does not, says so and waits for a key.
bool IndexCheck();

// The start-up reminder, the stock table's header (StockSlots) and the stock index.
void ReminderAndStockTable();

// The eight main-menu items; 4 and 5 blank while a data folder is set. Element 0 unused.
std::vector<std::string> MainMenuItems();

}  // namespace receive
