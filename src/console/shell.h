// Stand-in for the command interpreter. The programs have it write directory listings into
// a file and copy files; here both are done in-process with plain arguments. Nothing typed
// or read from a file ever reaches a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace con {

// "DIR pattern > listing": writes `listing` (CR LF lines) for the files matching `pattern`
// (a DOS path whose last component may hold * and ?; matched case-insensitively):
//   bare = false: a header whose line " Directory of C:\FOLDER" names the listed folder in
//     DOS form, then one short 8.3 line per file ("NAME     EXT     1,234 12-15-26  7:55a":
//     name in characters 1-8, extension in 10-12), then a summary line;
//   bare = true ("/B"): one "NAME.EXT" per line, nothing else.
// A pattern that matches nothing still writes the header (bare: an empty file).
// Returns false (and raises) only when the listing file cannot be written.
bool shell_dir(const std::string& pattern, const std::string& listing, bool bare);
// The same, and `text` receives the listing as this call wrote it ("" when it could not be
// written). Stations started from one folder share its listing file, so a program reads
// back this text, never the file, which another station may have replaced meanwhile.
bool shell_dir(const std::string& pattern, const std::string& listing, bool bare,
               std::string& text);

// The lines of a listing's text as reading it line by line takes them: CR LF, LF or CR
// ends a line; the end of the text ends a last line that has no line end.
std::vector<std::string> listing_lines(std::string_view text);

// Tests: `hook` runs each time a listing file has been written, before shell_dir returns
// (another station writing its listing at that moment). An empty hook removes it; the
// platform reset does too.
void set_listing_written_hook(std::function<void()> hook);

// "COPY source [destination]": copies one file; an empty destination copies into the working
// folder; a destination that is a folder or ends in "\" or ":" keeps the source's name (as
// it is on disk). The copy goes to a temporary name and is renamed over the target when
// complete; a file copied onto itself is left as it is.
// Returns false when the copy failed; the target is then untouched. The failure is raised
// unless `report_failure` is false (the interpreter's COPY, whose outcome the programs do
// not look at, reports nothing to the program).
bool shell_copy(const std::string& source, const std::string& destination = "",
                bool report_failure = true);

}  // namespace con
