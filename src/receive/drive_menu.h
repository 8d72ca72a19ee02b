// The drive menu of the store choice and the copy of a store's stock table files from
// another drive into the working folder.
#pragma once

namespace receive {

// The help window for `reason` (0: the stock table wanted is not on this drive; any other
// value: there are no stock tables on this drive) and the menu "1. Try this drive again.",
// "2. Enter new drive letter." (blank while DataPath is set), "3. Copy all .TBL files from
// drive.", "4. Exit program.". On return `reason` holds the item chosen:
//   1  try the drive again;
//   2  a new drive letter was entered and its probe passed: DataDrive holds the new drive,
//      NewDrive the one before (leaving the letter unchanged, [ESC], or giving the probe up
//      in the disk-error dialog goes back to the menu);
//   3  DataFileName was set to "*" and CopyStockTableFromDrive ran.
// Item 4 and [ESC] end the program through the good-bye screen.
void StockTableDriveMenu(int& reason);

// Asks for a drive letter and copies DataFileName + ".IDX", ".TBL" and ".CAT" from that
// drive into the working folder; with DataFileName "*" it first takes the store name of
// the last stock table listed on the drive (DataFileName keeps it). [ESC] returns without
// copying. The drive is probed under the disk-error handler (its dialog names the typed
// drive); a missing .IDX or .TBL is reported and the letter asked for again. The files are
// copied as one change (con::file_copy_set): a failed copy leaves every old file as it was
// and is reported, and a copy cut short after all files were copied is put in place by the
// next start. When the stock index had been loaded, the stock table is opened again and
// its index reloaded. DataDrive is the same before and after. Returns with no handler armed.
void CopyStockTableFromDrive();

// The texts of the drive menu (text block source), to be included in receive's block:
// DriveMenuItems (4 items), DriveHelpNotOnDrive and DriveHelpNoTables (10 lines each).
extern const char* const kDriveMenuTexts;

}  // namespace receive
