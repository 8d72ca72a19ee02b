// The data folder entry (menu item 7, and a display mode whose pole file cannot be opened):
// the folder in which the register writes POLE.DAT, typed, saved in PATH.DAT and accepted
// only when a scratch file can be made and deleted in it.
#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// The folder as saved: without blanks at both ends; longer than one character and ending
// in neither ":" nor "\", it gets a "\".
std::string NormalisedFolder(std::string_view typed);

// Whether a scratch file can be created in `folder` and deleted again (a file already there
// is never touched). Under the silent handler.
bool FolderTakesFiles(const std::string& folder);

// The screen; returns once a folder passed the probe. ErrorFlag not 0 on entry shows the
// invalid-path line; 0 on return.
void EnterPolePath();

}  // namespace brimlet
