// The pole display's settings file PATH.DAT: its decoder over any two records, and the
// whole reading of the file the mode menu does, then the menu drawn from what it read.
#include "brimlet/mode_menu.h"
#include "brimlet/path_dat.h"
#include "brimlet/profile.h"
#include "brimlet/texts.h"
#include "support/fuzz_console.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_console();
    const std::string_view bytes = fuzz::bytes_of(data, size);
    brimlet::DecodePoleSettings(bytes.substr(0, std::min<size_t>(size, 60)),
                                size > 60 ? bytes.substr(60) : std::string_view(),
                                {1, 2, 3, 4, 5, 6});
    common::profile() = brimlet::BrimletProfile();
    brimlet::LoadBrimletTexts();
    fuzz::put_file(brimlet::kPathFile, bytes);
    // The menu reads the file, draws the folder it names and ends on ESC.
    fuzz::run("{ESC}", brimlet::ModeMenu);
    return 0;
}
