// The hand-off file INVENTOR.DAT that another program leaves beside receive: read and
// deleted at start, then the mode it chooses and the hand-back line built from it.
#include "common/shared.h"
#include "receive/handoff.h"
#include "receive/main_flow.h"
#include "receive/state.h"
#include "support/fuzz_console.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start_console(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_console();
    receive::state() = {};
    fuzz::put_file(receive::kHandOffFile, fuzz::bytes_of(data, size));
    fuzz::run("", [] {
        receive::ReadHandOffFile();
        receive::ChooseMode("");
        const auto& st = receive::state();
        receive::HandBackLine(common::shared().DataFileName, st.PassBackNumber, st.ReturnNumber);
    });
    return 0;
}
