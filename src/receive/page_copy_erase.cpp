// Copying the page file to another drive and erasing it, the two maintenance items of the
// main menu. The copy is made in-process (no command interpreter) and checked; the erase
// deletes the file under the update lock, so no station is in the middle of a save.
#include <string>
#include <utility>

#include "common/datafile.h"
#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/probe_file.h"
#include "common/screen_field.h"
#include "common/shared.h"
#include "common/temporaries.h"
#include "common/windows.h"
#include "common/screen_text.h"
#include "console/bounded/layer.h"
#include "console/console.h"
#include "receive/disk_errors.h"
#include "receive/page_file.h"

namespace receive {

namespace {

void ClearInScreenColours() { common::ClearScreenIn(0, 7); }

// A one-row text field in 15 on 5, edited until [ENTER] or [ESC].
common::ScreenField OneField(int column, int row, int width) {
    return common::ScreenField(
        {.column = column, .row = row, .length = width, .back = 5, .key_map = "JU"});
}

bool ExistsSilently(const std::string& path) {
    auto& sh = common::shared();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    con::file_open_bounded(1, path, con::OpenMode::Input);
    con::file_close(1);
    common::disarm_handlers();
    return sh.ErrorFlag == 0;
}

bool IsDriveLetter(const std::string& drive) {
    return drive.size() == 1 && drive[0] >= 'A' && drive[0] <= 'Z';
}

// Creates a scratch file on the drive to see that it takes files; `made` names it (empty
// when every probe name was taken by a file that stays as it is).
bool ProbeDrive(const std::string& drive, std::string& made) {
    made.clear();
    if (!IsDriveLetter(drive)) return false;
    int failed = 0;
    con::arm_silent(&failed);
    bool created = false;
    const std::string name = common::CreateProbeFile(drive + ":", "A.TMP", created);
    common::disarm_handlers();
    if (created) made = name;
    return failed == 0;
}

// Copies the page file onto the drive's root folder and checks the copy's size.
bool CopyPageFile(const std::string& source, const std::string& target) {
    common::arm_silent_handler();
    bool ok = con::file_copy(source, target);
    ok = ok && con::file_size(target) == con::file_size(source) && con::file_size(source) >= 0;
    common::disarm_handlers();
    return ok;
}

void MessageWindow(int background, int column, const std::string& text) {
    common::DrawShadowWindow(20, 20, 40, 3, background, 0);
    common::PutText(21, column, text);
}

}  // namespace

void CopyFileToDrive() {
    auto& sh = common::shared();
    auto& st = state();
    con::beep_tone();
    ClearInScreenColours();
    common::DrawShadowWindow(6, 8, 70, 8, 1, 0);
    common::PutText(9, 14, "Enter the drive letter of the drive you want the file");
    const std::string copied_to = st.PageFileName + " copied to.";
    common::PutText(10, 40 - int(copied_to.size()) / 2, copied_to);
    common::PutText(14, 16, "Press [ENTER] to copy.        Press [ESC] to cancel.");
    common::SetLook({15, 5}, {0, sh.MonoForeground});
    common::PutText(12, 39, " :");

    common::ScreenField field = OneField(39, 12, 1);
    for (;;) {
        if (field.EditAndFinish() == common::ending::Esc) return;
        sh.NewDrive = field.text + ":";
        if (!ExistsSilently(st.PageFileName)) {
            MessageWindow(4, 28, "There is no file to copy.");
            common::ErrorSound();
            common::GetKeyPolling(0);
            return;
        }
        const std::string drive = field.text;

        // The dialog names DataDrive: let it name the target drive meanwhile.
        std::swap(sh.DataDrive, sh.NewDrive);
        int choice = 1;
        std::string probe;
        while (!ProbeDrive(drive, probe) && (choice = DiskErrorDialog()) == 1) {
        }
        if (choice != 1) {
            std::swap(sh.DataDrive, sh.NewDrive);
            continue;  // back to the drive field, the letter still shown
        }
        if (!probe.empty()) common::DeleteProbeFile(probe);
        common::disarm_handlers();

        // A copy cut short there before left its temporary, as large as the page file.
        common::SweepTemporariesIn(drive + ":\\");
        bool copied;
        while (!(copied = CopyPageFile(st.PageFileName, drive + ":\\" + st.PageFileName)) &&
               DiskErrorDialog() == 1) {
        }
        std::swap(sh.DataDrive, sh.NewDrive);
        if (copied) {
            MessageWindow(1, 30, "File has been copied.");
            common::GetKeyPolling(0);
        }
        return;
    }
}

namespace {

// Deletes the page file while holding the update lock (without a data folder, the lock of
// the open file: it stays open until the file is gone), and syncs its folder, so that a power
// cut after the erase cannot bring the pages back to be copied again. Nothing here shows the
// unhandled error box: a failed delete or folder sync shows the disk-error dialog, choice 1
// tries again (a file that is gone already is made again under the lock and deleted with
// its folder synced), anything else gives up.
void DeletePageFileLocked() {
    auto& st = state();
    for (;;) {
        common::arm_silent_handler();
        // Never without the lock: while a live station holds it the erase fails.
        const bool locked = common::OpenDataFile(1, kPageRecordBytes, 4, st.PageExtension, "",
                                                 con::Create::Yes, common::LiveHolder::WaitMore);
        common::arm_silent_handler();
        const bool deleted = locked && con::file_delete_durable(PageFilePath());
        common::CloseDataFile(1, st.PageExtension, "");
        common::disarm_handlers();
        if (deleted || DiskErrorDialog() != 1) return;
    }
}

}  // namespace

void EraseFile() {
    ClearInScreenColours();
    common::DrawShadowWindow(6, 9, 70, 7, 1, 0);
    common::PutText(10, 9, "To erase the current file, type the word ERASE and press [ENTER]");
    common::PutText(14, 30, "Press [ESC] to cancel.");

    common::ScreenField field = OneField(38, 12, 5);
    for (;;) {
        if (field.EditAndFinish() == common::ending::Esc) return;
        if (field.text == "ERASE") break;
        common::ErrorSound();
    }
    if (ExistsSilently(PageFilePath())) DeletePageFileLocked();
}

}  // namespace receive
