// lookup as the targets of its files run it: the station's LOOKUP.DAT in the working
// folder names drive C (the working folder) as the register's folder and MYSTORE as the
// store, so every file the station reads or writes stays in the working folder.
#pragma once

#include <string>

namespace fuzz {

inline constexpr char kLookupStore[] = "MYSTORE";
inline constexpr char kLookupDataPath[] = "C:\\";

// Before each input: the console (reset_console()), then lookup's state, Profile and texts
// as at start-up, the look in colour, DataPath C:\ and DataFileName MYSTORE.
void reset_lookup();

// The bytes of a LOOKUP.DAT that names C:\ and MYSTORE in `mode`.
std::string lookup_settings_for_fuzz(int mode);

}  // namespace fuzz
