#include "common/current_drive.h"

#include "common/screen_text.h"
#include "console/errors.h"
#include "console/screen.h"
#include "console/shell.h"

namespace common {

namespace {

constexpr char kListing[] = "TEMP.DAT";
// A name that exists nowhere, so that the listing holds only its header and summary.
constexpr char kProbedName[] = "ESRG31.341";

}  // namespace

std::string DriveOfListing(std::string_view listing) {
    std::string line;
    for (const std::string& read : con::listing_lines(listing)) {
        line = read;
        if (UpperAscii(line).find("DIRECTORY") != std::string::npos) break;
    }
    return DriveOfListingLine(line);
}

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

    // The listing as this station wrote it: another station of the folder may have written
    // TEMP.DAT since.
    std::string listing;
    con::shell_dir(kProbedName, kListing, false, listing);
    con::cls_screen();

    if (own_handler) con::disarm_handler();
    drive = DriveOfListing(listing);
}

}  // namespace common
