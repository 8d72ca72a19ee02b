// receive's text block: its block-letter titles and introductions (shown by the opening
// screens), the calculator face, and its own menus, dialog texts and instructions.
//
// Starting points: TITLE_RECEIVING, TITLE_INVENTORY, WELCOME_RECEIVING, WELCOME_INVENTORY
// (kOpeningTexts), CALCULATOR, CALCKEYS (common/calculator.h), DriveMenuItems,
// DriveHelpNotOnDrive, DriveHelpNoTables (drive_menu.h), and receive's own:
//   DiskErrorTexts  10 causes (the dialog shows the last nine), then the 4 choices
//   StartReminder   6 lines       MainMenu   8 items       DocumentMenu   3 items
//   InventoryHelpOrganizing 73 lines, InventoryHelpEntering 52, ReceivingHelp 97
#pragma once

namespace receive {

// Lines of the three instruction texts.
constexpr int kOrganizingLines = 73;
constexpr int kEnteringLines = 52;
constexpr int kReceivingHelpLines = 97;

// receive's own items (text block source).
extern const char* const kReceiveTexts;
// The block-letter titles of the banner (ten lines each: @TITLE_RECEIVING,
// @TITLE_INVENTORY) and the introductions of the welcome screen (sixteen lines each:
// @WELCOME_RECEIVING, @WELCOME_INVENTORY).
extern const char* const kOpeningTexts;

// Loads the whole block of receive and rewinds it.
void LoadReceiveTexts();
// Loads it only when the loaded block lacks receive's own items.
void EnsureReceiveTexts();

}  // namespace receive
