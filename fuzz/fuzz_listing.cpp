// Directory listings as the in-process DIR writes them and their three readers take them
// (the store picker's bare listing of store names and the current drive's header line, both
// read from the text the listing call gave back; the drive menu's stock table names from
// the items of a long listing file).
//
// Input: a first byte, then either the listing itself (first byte even) or, split at "/",
// the names of .POS files in the working folder, which the real DIR lists (odd): the
// names of files on disk are the outside input then, and may hold any byte but "/".
#include <string>
#include <string_view>
#include <vector>

#include "common/current_drive.h"
#include "console/console.h"
#include "receive/store_list.h"
#include "support/fuzz_console.h"
#include "support/receive_setup.h"

namespace {

constexpr char kListing[] = "TEMP.DAT";
constexpr size_t kMaxNames = 12;
constexpr size_t kMaxNameLength = 200;

// The store picker's reading (the name before the dot of each line, then the sort) and
// the current drive's (the drive of the line that names the listed folder).
void ReadListingText(std::string_view listing) {
    std::vector<std::string> names;
    const int count = receive::StoreNamesOfListing(listing, names);
    receive::SortStoreNames(names, count - 1);
    common::DriveOfListing(listing);
}

// The drive menu's reading: every item of the listing, the store name of those that end
// in TBL.
void ReadTableItems() {
    std::string item, name;
    if (con::file_open(1, kListing, con::OpenMode::Input)) {
        while (!con::file_eof(1) && con::input_item(1, item))
            if (item.size() >= 12 && item.compare(9, 3, "TBL") == 0) name = item.substr(0, 8);
    }
    con::file_close(1);
}

void ReadAsTheReadersDo(std::string_view listing) {
    ReadListingText(listing);
    ReadTableItems();
}

// Files named by the input, each with ".POS" added; returns the names created.
std::vector<std::string> MakeStoreFiles(std::string_view input) {
    std::vector<std::string> made;
    size_t from = 0;
    while (from <= input.size() && made.size() < kMaxNames) {
        size_t end = input.find('/', from);
        if (end == std::string_view::npos) end = input.size();
        std::string name(input.substr(from, end - from));
        from = end + 1;
        if (name.empty() || name.size() > kMaxNameLength || name.find('\0') != std::string::npos)
            continue;
        name += ".POS";
        fuzz::put_file(name, "");
        made.push_back(name);
    }
    return made;
}

void ListTheFolder(std::string_view input) {
    const std::vector<std::string> made = MakeStoreFiles(input);
    fuzz::run("", [] {
        std::vector<std::string> names;
        int last = 0;
        receive::ListStockTables(names, last);
        std::string drive;
        common::GetCurrentDrive(drive);
        std::string listing;
        con::shell_dir("*.POS", kListing, false, listing);
        ReadAsTheReadersDo(listing);
    });
    for (const std::string& name : made) fuzz::remove_file(name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::reset_receive();
    const std::string_view input = fuzz::bytes_of(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        fuzz::put_file(kListing, input);
        fuzz::run("", [&] { ReadAsTheReadersDo(input); });
    } else {
        ListTheFolder(input);
    }
    return 0;
}
