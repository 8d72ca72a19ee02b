#include "brimlet/pole_open.h"

#include <string>

#include "brimlet/data_folder_entry.h"
#include "brimlet/key_reader.h"
#include "brimlet/pixel_modes.h"
#include "brimlet/pole_follow.h"
#include "common/keys.h"
#include "common/pole_file.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace brimlet {

namespace {

constexpr double kPassWait = 0.020;

// True when the open succeeded; the error stays in con::last_error().
bool open_guarded() {
    common::Shared& sh = common::shared();
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    con::file_open(kPoleFile, sh.DataPath + "POLE.DAT", con::OpenMode::Random,
                   common::pole::kRecordLength);
    common::disarm_handlers();
    return sh.ErrorFlag == 0;
}

}  // namespace

bool OpenPoleFile(const std::function<void()>& setup_again) {
    if (open_guarded()) return true;
    con::file_close_all();
    ShowTextScreen();
    common::shared().ErrorFlag = 1;
    EnterPolePath();
    if (setup_again) setup_again();
    if (open_guarded()) return true;
    PoleFileFailed(con::last_error());
    return false;
}

void PoleFileFailed(int error) {
    con::file_close_all();
    ShowTextScreen();
    const std::string& folder = common::shared().DataPath;
    con::color_set(15, 1);
    con::cls_screen();
    common::PutClippedText(
        11, 3, "POLE.DAT in " + (folder.empty() ? std::string("the program's folder") : folder));
    common::PutText(12, 3, "cannot be used: " + con::error_message(error) + ".");
    common::PutText(14, 3, "Press any key to go back to the menu.");
    GetKey();
}

bool PassEndsTheMode() {
    return con::wait_key(kPassWait) == con::KeyString(1, static_cast<char>(common::ctl::Esc));
}

bool ShowTotalsWhenAsked(con::RangeReader& file,
                         const std::function<void(const common::PoleTotals&)>& show) {
    PoleRead read;
    const PoleStep step = ReadPoleTotals(file, read);
    if (step == PoleStep::Failed) return PoleFileFailed(read.error), false;
    if (step == PoleStep::NoChange) return true;
    show(read.totals);
    if (ClearShowTotals(file, read.totals_bytes) == PoleStep::Failed)
        return PoleFileFailed(con::last_error()), false;
    return true;
}

}  // namespace brimlet
