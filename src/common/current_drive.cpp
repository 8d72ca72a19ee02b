#include "common/current_drive.h"

#include "common/screen_text.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/shell.h"

namespace common {

namespace {

constexpr int kListingFile = 1;
constexpr char kListing[] = "TEMP.DAT";
// A name that exists nowhere, so that the listing holds only its header and summary.
constexpr char kProbedName[] = "ESRG31.341";

// Reads TEMP.DAT up to the line that names the listed folder; returns the last line read.
std::string header_line() {
    std::string line;
    if (!con::file_open(kListingFile, kListing, con::OpenMode::Input)) return line;
    while (!con::file_eof(kListingFile)) {
        if (!con::line_input(kListingFile, line)) break;
        if (UpperAscii(line).find("DIRECTORY") != std::string::npos) break;
    }
    con::file_close(kListingFile);
    return line;
}

}  // namespace

std::string DriveOfListingLine(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return {};
    if (colon == 0) return ":";
    return line.substr(colon - 1, 2);
}

void GetCurrentDrive(std::string& drive) {
    // At start-up no handler is armed: a listing that cannot be written or read must not
    // put the Unhandled Error box in front of the user, so take failures silently then.
    int failed = 0;
    const bool own_handler = !con::handler_armed();
    if (own_handler) con::arm_silent(&failed);

    const bool listed = con::shell_dir(kProbedName, kListing, false);
    con::cls_screen();
    const std::string line = listed ? header_line() : std::string();

    if (own_handler) con::disarm_handler();
    drive = DriveOfListingLine(line);
}

}  // namespace common
