#include "receive/drive_menu.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/choicelist.h"
#include "common/errorsound.h"
#include "common/keyreader.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/opening.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "common/screen_text.h"
#include "console/bounded/layer.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/screen.h"
#include "console/shell.h"
#include "console/temporaries.h"
#include "common/probe_file.h"
#include "common/screen_field.h"
#include "receive/receive_texts.h"
#include "receive/stock_index.h"

namespace receive {

namespace {

constexpr int kListingFile = 1;
constexpr char kDriveProbe[] = "LKUHLKH.SDR";
constexpr char kSourceProbe[] = "A.TMP";
constexpr char kTableListing[] = "FILENAME.XQZ";
constexpr int kHelpLines = 10;

common::Shared& Sh() { return common::shared(); }

int Centred(const std::string& text) { return 40 - static_cast<int>(text.size()) / 2; }

void EnsureTexts() {
    if (!common::text_has("DriveMenuItems")) LoadReceiveTexts();
}

// A drive is a letter A-Z and a colon; anything else is refused as a bad file name under
// the handler the caller armed.
bool CheckDrive(const std::string& drive, const std::string& name) {
    if (drive.size() == 2 && drive[0] >= 'A' && drive[0] <= 'Z' && drive[1] == ':') return true;
    con::raise_error(con::err::BadFileName, "OPEN " + drive + name);
    return false;
}

// A one-character drive field at (column, row), edited in 15 on `background` until
// [ENTER] or [ESC].
common::ScreenField DriveField(int column, int row, int background, const char* key_map) {
    return common::ScreenField(
        {.column = column, .row = row, .back = background, .key_map = key_map});
}

// ---- the drive menu ------------------------------------------------------------------

void DrawHelp(int reason) {
    common::DrawShadowWindow(3, 2, 76, 12, 1, 0);
    common::text_restore(reason == 0 ? "DriveHelpNotOnDrive" : "DriveHelpNoTables");
    for (int i = 1; i <= kHelpLines; ++i) common::PutText(i + 2, 6, common::text_read());
}

std::vector<std::string> MenuItems() {
    std::vector<std::string> items(5);
    common::text_restore("DriveMenuItems");
    for (int i = 1; i <= 4; ++i) items[size_t(i)] = common::text_read();
    items[1] += "  " + Sh().DataDrive;
    if (!Sh().DataPath.empty()) items[2].clear();
    return items;
}

void BlankMenuInside() {
    common::SetLook({15, 1}, {});
    for (int row = 17; row <= 23; ++row) common::PutText(row, 20, std::string(41, ' '));
}

// The probe of a new drive: LKUHLKH.SDR is made there and left behind; when that name is
// taken, a scratch file of another name is made and removed again.
void ProbeNewDrive(const std::string& drive) {
    if (!CheckDrive(drive, kDriveProbe)) return;
    bool created = false;
    const std::string made = common::CreateProbeFile(drive, kDriveProbe, created);
    if (created && made != drive + kDriveProbe) common::DeleteProbeFile(made);
}

// Item 2: asks for the new drive letter and probes it. True when DataDrive holds a new
// drive that took the probe; false to go back to the menu.
bool EnterNewDrive() {
    auto& sh = Sh();
    BlankMenuInside();
    common::PutText(17, 30, "Enter new drive letter");
    common::PutText(19, 40, sh.DataDrive);
    common::PutText(21, 34, "[ESC] = Cancel");
    common::ScreenField field = DriveField(40, 19, 3, "J");
    field.text = sh.DataDrive.substr(0, 1);
    const int ending = field.EditAndFinish();
    sh.NewDrive = field.text + ":";
    if (sh.NewDrive == sh.DataDrive || ending == common::ending::Esc) {
        BlankMenuInside();
        return false;
    }

    // The disk-error dialog names DataDrive: let it name the new drive meanwhile.
    std::swap(sh.NewDrive, sh.DataDrive);
    do {
        common::arm_disk_error_handler();
        sh.ErrorFlag = 0;
        ProbeNewDrive(sh.DataDrive);
        con::file_close_all();
    } while (sh.ErrorFlag == 1);
    common::disarm_handlers();
    if (sh.ErrorFlag == 0) return true;
    std::swap(sh.NewDrive, sh.DataDrive);
    BlankMenuInside();
    return false;
}

// ---- the copy ----------------------------------------------------------------------------

void DrawCopyScreen() {
    const auto& sh = Sh();
    common::ClearScreenIn(0, 7);
    common::DrawShadowWindow(5, 8, 72, 8, 1, 0);
    common::PutText(9, 15, "Enter the drive letter of the drive you want the files");
    const std::string what = sh.DataFileName + ".TBL and " + sh.DataFileName + ".IDX copied from.";
    common::PutText(10, Centred(what), what);
    common::PutText(14, 16, "Press [ENTER] to copy.        Press [ESC] to cancel.");
    common::SetLook({15, 5}, {0, sh.MonoForeground});
    common::PutText(12, 39, " :");
}

// The probe of the source drive, with the typed drive in DataDrive for the dialog. True
// when it passed; false when the user gave the drive up (choice 2).
bool ProbeSourceDrive(const std::string& source) {
    auto& sh = Sh();
    std::string old_drive = source;
    std::swap(old_drive, sh.DataDrive);
    bool created = false;
    std::string made;
    do {
        common::arm_disk_error_handler();
        sh.ErrorFlag = 0;
        made.clear();
        if (CheckDrive(source, kSourceProbe))
            made = common::CreateProbeFile(source, kSourceProbe, created);
    } while (sh.ErrorFlag == 1);
    const bool passed = sh.ErrorFlag == 0;
    if (passed && created) common::DeleteProbeFile(made);
    sh.DataDrive = old_drive;
    return passed;
}

// The store name of the last stock table listed on the source drive (the disk-error
// handler is armed); DataFileName stays "*" when there is none.
void FindTableName(const std::string& source) {
    auto& sh = Sh();
    con::shell_dir(source + "*.TBL", source + kTableListing, false);
    if (con::file_open_bounded(kListingFile, source + kTableListing, con::OpenMode::Input)) {
        std::string item;
        while (!con::file_eof(kListingFile)) {
            if (!con::input_item(kListingFile, item)) break;
            if (item.size() >= 12 && item.compare(9, 3, "TBL") == 0)
                sh.DataFileName = common::TrimBlanks(item.substr(0, 8));
        }
    }
    con::file_close_all();
    con::file_delete(source + kTableListing);
}

// The extension of the first of .IDX and .TBL missing on the source drive, or "".
std::string MissingFile(const std::string& source) {
    auto& sh = Sh();
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    for (const char* extension : {".IDX", ".TBL"}) {
        con::file_open_bounded(kListingFile, source + sh.DataFileName + extension,
                               con::OpenMode::Input);
        con::file_close(kListingFile);
        if (sh.ErrorFlag != 0) return extension;
    }
    common::disarm_handlers();
    return {};
}

// Reports a file missing on the source drive; the silent handler stays armed.
void ShowMissingFile(const std::string& extension) {
    auto& sh = Sh();
    common::DrawShadowWindow(15, 19, 50, 3, 4, 0);
    const std::string text = "The file " + sh.DataFileName + extension + " is not on the disk.";
    common::PutText(20, Centred(text), text);
    common::ErrorSound();
    common::GetKeyPolling(0);
    common::SetLook({-1, 7}, {});
    con::view_print(19, 24);
    con::cls_screen(2);
    con::view_print();
}

// One step of the table copy under the silent handler; false when it failed.
template <typename Step>
bool Silently(Step step) {
    int failed = 0;
    con::arm_silent(&failed);
    const bool done = step();
    con::disarm_handler();
    return done && failed == 0;
}

// Copies the store's .IDX and .TBL (and the .CAT when the source has one) from `source`
// into the working folder as one change (con::file_copy_set): a copy that fails half-way
// (a full disk) leaves the old files whole, and one cut short between its renames is
// finished at the next start, so an index never stays beside a table it was not made for.
// Returns the name of the file that was not copied, "" when all were; `end` says what the
// working folder holds.
std::string CopyTableFiles(const std::string& source, const std::string& name,
                           con::CopySetEnd& end) {
    std::vector<std::pair<std::string, std::string>> files;  // from, to
    for (const std::string extension : {".IDX", ".TBL", ".CAT"}) {
        const std::string from = source + name + extension;
        if (extension == ".CAT" && !con::file_exists(from)) continue;  // the old one stays
        files.emplace_back(from, name + extension);
    }
    int failed = -1;
    Silently([&] {
        failed = con::file_copy_set(files, &end);
        return failed < 0;
    });
    return failed < 0 ? std::string() : files[size_t(failed)].second;
}

// With the stock table and index already in use, both are read again from the copies.
void ReloadStockTable() {
    auto& stock = common::stock();
    if (stock.StockIndexText.empty()) return;
    common::OpenStockTable();
    stock.StockIndexText.clear();
    std::string byte;
    if (OpenIndexFile(byte)) {
        con::file_close(kIndexFile);
        LoadIndex(stock.StockIndexText);
    }
}

void ShowCopyResult(const std::string& failed_file, con::CopySetEnd end) {
    if (failed_file.empty()) {
        common::DrawShadowWindow(20, 20, 40, 3, 1, 0);
        common::PutText(21, 29, "Files have been copied.");
    } else {
        common::DrawShadowWindow(20, 20, 40, 3, 4, 0);
        // Neither the old files nor the new ones whole: the next start makes them one set.
        const std::string text = end == con::CopySetEnd::NextStart
                                     ? std::string("The copy finishes at next start.")
                                     : "The file " + failed_file + " was not copied.";
        common::PutText(21, Centred(text), text);
        common::ErrorSound();
    }
    common::GetKeyPolling(0);
}

}  // namespace

void StockTableDriveMenu(int& reason) {
    auto& sh = Sh();
    EnsureTexts();
    common::SetLook({15, 7}, {});
    con::cls_screen();
    DrawHelp(reason);
    common::DrawShadowWindow(18, 16, 45, 9, 1, 0);
    const std::vector<std::string> items = MenuItems();

    reason = 1;
    for (;;) {
        int ending = 0;
        do {
            common::ChooseFromList(15, 22, 4, items, 2, reason, ending, 0);
        } while (ending != common::keycode::Enter && ending != common::keycode::Esc);
        if (ending == common::keycode::Esc || reason == 4) common::GoodbyeExit();
        if (reason == 1) return;
        if (reason == 3) {
            sh.DataFileName = "*";
            CopyStockTableFromDrive();
            reason = 3;
            return;
        }
        if (reason == 2 && EnterNewDrive()) return;
    }
}

void CopyStockTableFromDrive() {
    auto& sh = Sh();
    DrawCopyScreen();
    common::ScreenField field = DriveField(39, 12, 5, "JU");
    for (;;) {
        if (field.EditAndFinish() == common::ending::Esc) {
            common::disarm_handlers();
            return;
        }
        const std::string source = field.text + ":";
        if (!ProbeSourceDrive(source)) continue;
        if (sh.DataFileName == "*") FindTableName(source);
        const std::string missing = MissingFile(source);
        if (!missing.empty()) {
            ShowMissingFile(missing);
            continue;
        }
        break;
    }

    con::CopySetEnd end = con::CopySetEnd::Old;
    const std::string failed_file = CopyTableFiles(field.text + ":", sh.DataFileName, end);
    // A table in use is read again only from a complete copy.
    if (failed_file.empty()) ReloadStockTable();
    ShowCopyResult(failed_file, end);
}

}  // namespace receive
