// The pole display's settings file PATH.DAT: the whole reading of the file the mode menu
// does, then the menu drawn from what it read (its decoder alone: fuzz_path_dat_decoder).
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
    common::profile() = brimlet::BrimletProfile();
    brimlet::LoadBrimletTexts();
    fuzz::put_file(brimlet::kPathFile, fuzz::bytes_of(data, size));
    // The menu reads the file, draws the folder it names and ends on ESC.
    fuzz::run("{ESC}", brimlet::ModeMenu);
    return 0;
}
