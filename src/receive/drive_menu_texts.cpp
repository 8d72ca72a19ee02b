#include "receive/drive_menu.h"

namespace receive {

// Every item is quoted so that its blanks stay; the help lines are written from column 6.
const char* const kDriveMenuTexts =
    "@DriveMenuItems\n"
    "\"1. Try this drive again.\"\n"
    "\"2. Enter new drive letter.\"\n"
    "\"3. Copy all .TBL files from drive.\"\n"
    "\"4. Exit program.\"\n"
    "@DriveHelpNotOnDrive\n"
    "\"The stock table file that you want is not on this drive. Should a\"\n"
    "\"different drive be scanned for it?\"\n"
    "\"   The current stock table files must be on the hard drive or on\"\n"
    "\"another drive. This program will not run without them. With stock\"\n"
    "\"table files that are not current, the newer items of your store may\"\n"
    "\"not be entered.\"\n"
    "\"   This program creates its own file on the same disk as the stock\"\n"
    "\"table files, so a CD drive would have to be a writable one.\"\n"
    "\"   The stock table consists of two files with the extensions .IDX\"\n"
    "\"and .TBL, for example MYSTORE.IDX and MYSTORE.TBL.\"\n"
    "@DriveHelpNoTables\n"
    "\"\"\n"
    "\"              There are no stock tables on this drive.\"\n"
    "\"\"\n"
    "\"   This program cannot run without the register's stock table. On a\"\n"
    "\"computer other than the register, the stock table can be copied to a\"\n"
    "\"removable drive with the file maintenance of the register program.\"\n"
    "\"Then enter the letter of that drive below, with item 2 or with\"\n"
    "\"item 3.\"\n"
    "\"\"\n"
    "\"\"\n";

}  // namespace receive
