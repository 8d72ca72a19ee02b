// The setup of the register file name and the folders of registers A-O, kept in
// DOVRANE.DAT. Leaving it (ESC) always saves; the folders are accepted as typed.
#pragma once

#include <string>

namespace monitor {

// A folder as stored: blanks at both ends removed, "\" added unless it is empty or ends in
// "\" or ":".
std::string StoredFolder(const std::string& folder);

// Loads the settings, lets the user edit the 16 fields and on ESC saves records 1-16. The
// field editor leaves ColorMode 1.
void EnterRegisterPaths();

}  // namespace monitor
