// The current-drive probe: the drive letter of the working folder, as the command
// interpreter's directory listing names it.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Lists the name ESRG31.341 (expected to exist nowhere) of the working folder into
// TEMP.DAT, clears the screen, and reads the listing it wrote (not the file, which another
// station of the folder may have written since) up to the header line that holds the word
// DIRECTORY (any case). `drive` becomes the two characters that start one place before the
// first ":" of that line ("C:"), or of the listing's last line when no line holds the word;
// ":" alone when the colon is the line's first character; empty when the line has no ":"
// or the listing is empty or cannot be written or read. Set on every call. TEMP.DAT is
// left in the working folder. With a handler armed, failures go to it; with none armed
// they are taken silently, so the probe never stops a program's start-up.
void GetCurrentDrive(std::string& drive);

// The drive text of one listing line (the rule above); exposed for tests.
std::string DriveOfListingLine(const std::string& line);
// The drive text of a whole listing: of its first line that holds DIRECTORY, else of its
// last line; empty for an empty listing.
std::string DriveOfListing(std::string_view listing);

}  // namespace common
