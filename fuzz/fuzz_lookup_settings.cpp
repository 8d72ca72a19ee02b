// The station's settings file LOOKUP.DAT: its reader, its two writers (which change their
// own bytes only), the register folder screen that shows PATH and FILENAME as read, and
// the program's start-up into the menu and out again.
#include <cstdlib>
#include <string>

#include "lookup/lookup_main.h"
#include "lookup/register_path.h"
#include "lookup/settings_file.h"
#include "lookup/station_files.h"
#include "support/fuzz_console.h"
#include "support/lookup_setup.h"

namespace {

// Every byte but those in [first, first + count) (1-based) as in `before`.
void check_kept(const std::string& before, const std::string& after, int first, int count) {
    if (after.size() != before.size()) std::abort();
    for (int i = 1; i <= static_cast<int>(before.size()); ++i)
        if ((i < first || i >= first + count) && before[size_t(i - 1)] != after[size_t(i - 1)])
            std::abort();
}

void read_and_write_back() {
    const std::string record = lookup::ReadSettingsRecord();
    const lookup::LookupSettings settings = lookup::DecodeSettings(record);
    if (settings.Mode < 1 || settings.Mode > 3) std::abort();
    lookup::StoreMode(settings.Mode == 3 ? 2 : 3);
    const std::string with_mode = lookup::ReadSettingsRecord();
    check_kept(record, with_mode, 57, 1);
    lookup::StorePathAndName(settings.Path, settings.FileName);
    const std::string with_names = lookup::ReadSettingsRecord();
    check_kept(with_mode, with_names, 1, 48);
    const lookup::LookupSettings again = lookup::DecodeSettings(with_names);
    if (again.Path != settings.Path || again.FileName != settings.FileName) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_lookup();
    fuzz::put_file(lookup::kSettingsFileName, fuzz::bytes_of(data, size));
    fuzz::run("", read_and_write_back);
    // ESC leaves the screen without its checks, which would look into the folder PATH names.
    fuzz::run("{END}{DOWN}{ESC}", lookup::SetRegisterPath);
    fuzz::run("x{ENTER}4{ENTER}{DOWN}{ENTER}6{ENTER}x", lookup::MainFlow);
    return 0;
}
