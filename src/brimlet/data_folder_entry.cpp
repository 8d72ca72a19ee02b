/*
 * Draws the data folder screen and edits the folder in a single field. Each time editing ends, the
 * text is normalised, saved in PATH.DAT and then probed. A refused folder beeps and shows a
 * message until a key is pressed, and the loop edits the same text again. The function returns
 * only once a folder passes the probe. The rest of the program sees the result through shared()
 * and its ErrorFlag.
 */
#include "brimlet/data_folder_entry.h"

#include <algorithm>

#include "brimlet/key_reader.h"
#include "brimlet/path_dat.h"
#include "brimlet/state.h"
#include "common/probe_file.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/windows.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/sound.h"

namespace brimlet {

namespace {

constexpr int kFieldRow = 12, kFieldColumn = 10, kFieldLength = 60;
constexpr int kMessageRow = 14;
constexpr char kInvalidPath[] = "INVALID PATH Re-enter or press [ESC] to quit.";
constexpr int kInvalidPathColumn = 17;

void draw_screen(bool invalid) {
    con::color_set(15, 7);
    con::cls_screen();
    common::DrawShadowPanel(5, 6, 70, 11, 1);
    con::color_set(15);
    common::DrawBoxFrame(6, 6, 68, 11);
    con::screen().cursor_visible(true);
    common::PutText(7, 9, "If this program is being used from a different computer enter");
    common::PutText(8, 9, "the PATH to the computer / folder running the VARNOSK.EXE program.");
    common::PutText(9, 9, "A PATH is not required if this program is in the same folder");
    common::PutText(10, 9, "as the VARNOSK.EXE program.");
    if (invalid) common::PutText(kMessageRow, kInvalidPathColumn, kInvalidPath);
}

// The folder's field: white on cyan, the key map JU.
common::FieldDescription folder_field() {
    return {.column = kFieldColumn,
            .row = kFieldRow,
            .length = kFieldLength,
            .back = 3,
            .key_map = "JU"};
}

// The refusal takes the row of the invalid-path line: that line goes first, so no part of
// it stays beside the message.
void folder_refused() {
    con::color_set(15, 1);
    con::beep_tone();
    // The blanks are as long as kInvalidPath without its terminating zero, so the whole
    // invalid-path line is wiped before the shorter message goes on the same row.
    common::PutText(kMessageRow, kInvalidPathColumn, std::string(sizeof kInvalidPath - 1, ' '));
    common::PutText(kMessageRow, 27, "THIS PATH DOES NOT EXIST");
    GetKey();
    // Thirty blanks are more than the 24 characters of the message, so they clear it completely
    // once a key has been read.
    common::PutText(kMessageRow, 27, std::string(30, ' '));
}

}  // namespace

// The text loses its blanks at both ends and then gets a "\" only when it is longer than one
// character and ends in neither ":" nor "\". For example "F:\POS" becomes "F:\POS\", while "C:",
// "F" and an empty text stay as they are.
std::string NormalisedFolder(std::string_view typed) {
    std::string folder = common::TrimBlanks(typed);
    if (folder.size() > 1 && folder.back() != ':' && folder.back() != '\\') folder += '\\';
    return folder;
}

// Resets ErrorFlag, then closes every file under the silent handler and keeps the flag that close
// left. Only after that does it probe the folder with TEMP.TMP. The folder is accepted only when
// the close and the probe both left ErrorFlag at 0.
bool FolderTakesFiles(const std::string& folder) {
    common::Shared& sh = common::shared();
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    con::file_close_all();
    common::disarm_handlers();
    const int close_failed = sh.ErrorFlag;
    common::ProbeFolder(folder, "TEMP.TMP");
    return close_failed == 0 && sh.ErrorFlag == 0;
}

void EnterPolePath() {
    common::Shared& sh = common::shared();
    // Whatever ErrorFlag holds when this is called decides whether the invalid-path line is shown
    // on the first draw.
    draw_screen(sh.ErrorFlag != 0);

    std::string text = sh.DataPath;
    // Zero bytes in the saved path become blanks, so the field shows and edits them as spaces.
    std::replace(text.begin(), text.end(), '\0', ' ');
    // Ended by ENTER or ESC; the text stays as typed when the folder is refused.
    common::ScreenField field(folder_field(), state().FieldSettings, text);
    for (;;) {
        field.EditAndFinish();
        sh.DataPath = NormalisedFolder(field.text);
        // The folder is saved before the probe, so PATH.DAT holds the typed folder even when that
        // folder is then refused.
        SavePolePath(sh.DataPath);
        if (FolderTakesFiles(sh.DataPath)) return;
        // After the refusal the loop edits the same field again, so the refused text is still
        // there to change.
        folder_refused();
    }
}

}  // namespace brimlet
