/*
 * Tests at a mode's start that the pole file opens, with one retry after the data folder entry,
 * and shows the one failure message a mode ends on. Between passes it waits for keys. After a
 * list's totals are drawn, it has the follower clear the show-totals byte and turns a failed clear
 * into that message.
 */
#include "brimlet/pole_open.h"

#include <string>

#include "brimlet/data_folder_entry.h"
#include "brimlet/key_reader.h"
#include "brimlet/pixel_modes.h"
#include "common/keys.h"
#include "common/pole_file.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace brimlet {

namespace {

// The open of the mode's start, only to see that the file opens (the follow reads it): 0 or
// the open's error.
int open_and_close() {
    common::Shared& sh = common::shared();
    // Under the silent handler a failed open shows only as a nonzero ErrorFlag, so the flag is
    // cleared first and the error number is taken before the files are closed.
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    con::file_open_bounded(kPoleFile, PolePath(), con::OpenMode::Random,
                           common::pole::kRecordLength);
    common::disarm_handlers();
    const int error = sh.ErrorFlag == 0 ? 0 : con::last_error();
    con::file_close_all();
    return error;
}

}  // namespace

std::string PolePath() { return common::shared().DataPath + "POLE.DAT"; }

bool OpenPoleFile(const std::function<void()>& setup_again) {
    if (open_and_close() == 0) return true;
    ShowTextScreen();
    // A set flag makes the data folder entry show its invalid-path line.
    common::shared().ErrorFlag = 1;
    EnterPolePath();
    if (setup_again) setup_again();
    const int error = open_and_close();
    if (error == 0) return true;
    PoleFileFailed(error);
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

bool PassEndsTheMode(double seconds) {
    // Any other result, whether another key or none within `seconds`, lets the mode go on to its
    // next pass.
    return con::wait_key(seconds) == con::KeyString(1, static_cast<char>(common::ctl::Esc));
}

bool MarkTotalsShown(PoleFollower& pole, const std::string& shown_totals_bytes) {
    int error = 0;
    if (pole.ClearShowTotals(shown_totals_bytes, error) != PoleStep::Failed) return true;
    return PoleFileFailed(error), false;
}

bool ShowTotalsWhenAsked(PoleFollower& pole, const PoleRead& read,
                         const std::function<void(const common::PoleTotals&)>& show) {
    // True without drawing or writing anything unless this pass read record 4 and its byte asks
    // for the totals.
    if (!read.totals_read || read.totals.ShowTotals != common::pole::kShowTotalsOn) return true;
    show(read.totals);
    return MarkTotalsShown(pole, read.totals_bytes);
}

}  // namespace brimlet
