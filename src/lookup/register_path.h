// The register folder and file name setup: PATH (the register's data folder) and FILENAME
// (the store name), checked and then stored in LOOKUP.DAT, DataPath and DataFileName.
#pragma once

#include <string>

namespace lookup {

// PATH as it is saved: a "\" added when it does not end in one; "\" alone becomes "".
std::string NormalisedPath(const std::string& path);

enum class PathCheck { Good, BadPath, BadFileName };
// The checks of a save, on the screen's own values: PATH fits its 40 bytes and takes a
// scratch file; FILENAME is empty, or a store name whose stock table is in that folder.
PathCheck CheckRegisterPath(const std::string& path, const std::string& file_name);

// The setup screen behind item 2 of the menu. Only [TAB] with both checks passed stores
// anything; ESC leaves everything as it was.
void SetRegisterPath();

}  // namespace lookup
