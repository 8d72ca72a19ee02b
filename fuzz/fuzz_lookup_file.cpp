// The store's LookupFile (MYSTORE.LKP): the password and instruction lines as read, the
// lookup screen with its pages and the password asked for, the instructions editor and the
// password screen, whose saves keep every byte they do not own.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "lookup/instructions_editor.h"
#include "lookup/lookup_file.h"
#include "lookup/lookup_screen.h"
#include "lookup/password.h"
#include "lookup/station_files.h"
#include "support/fuzz_console.h"
#include "support/lookup_setup.h"

namespace {

const std::string kLookupFile = std::string(fuzz::kLookupStore) + ".LKP";
constexpr size_t kRecord = lookup::kLookupRecordLength;
constexpr size_t kOwnedEnd = 31 * kRecord;  // records 1-31 are the station's

std::string file_bytes() {
    std::ifstream in(fuzz::work_folder() + kLookupFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of `before` in [from, to) that `after` holds at the same places, except
// [skip_from, skip_to), are unchanged.
void check_kept(const std::string& before, const std::string& after, size_t from, size_t to,
                size_t skip_from = 0, size_t skip_to = 0) {
    for (size_t i = from; i < to && i < before.size(); ++i)
        if ((i < skip_from || i >= skip_to) && (i >= after.size() || after[i] != before[i]))
            std::abort();
}

void check_read() {
    std::string password;
    lookup::Instructions lines;
    lookup::LoadLookupFile(password, lines);
    if (password.size() > 8) std::abort();
    for (const auto& set : lines)
        for (const std::string& line : set)
            if (line.size() > kRecord) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_lookup();
    fuzz::put_file(lookup::kSettingsFileName, fuzz::lookup_settings_for_fuzz(1));
    const std::string input(fuzz::bytes_of(data, size));
    fuzz::put_file(kLookupFile, input);
    fuzz::run("", check_read);
    // Pages turned both ways, then a wrong password and an empty one at ESC.
    fuzz::run("{PGDN}{PGDN}{PGUP}{ESC}ABC{ENTER}{ESC}{ENTER}{ESC}{ESC}", lookup::LookupScreen);

    // ESC saves the thirty lines as loaded, after a centred line and the character table.
    fuzz::run("{PGDN}{TAB}{F3}{F3}{ESC}", lookup::EditInstructions);
    const std::string saved = file_bytes();
    if (saved.size() < kOwnedEnd) std::abort();
    check_kept(input, saved, 0, kRecord);
    check_kept(input, saved, kOwnedEnd, input.size());

    // [TAB] stores the password as shown.
    fuzz::run("{TAB}x", lookup::SetMenuPassword);
    check_kept(saved, file_bytes(), 0, saved.size(), 48, 56);
    return 0;
}
