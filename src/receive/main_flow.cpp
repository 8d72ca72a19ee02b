// receive's spine: start-up, mode and store, the stock table set-up, and the loop of steps
// that runs from the FILE STATUS screen and its main menu to the work screens and back.
#include "receive/main_flow.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/choicelist.h"
#include "common/current_drive.h"
#include "common/datafile.h"
#include "common/errorsound.h"
#include "common/fieldedit.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/opening.h"
#include "common/profile.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/stocktable.h"
#include "common/storefile.h"
#include "common/temporaries.h"
#include "common/textblock.h"
#include "common/videopages.h"
#include "common/windows.h"
#include "console/bounded/layer.h"
#include "console/console.h"
#include "receive/disk_errors.h"
#include "receive/drive_menu.h"
#include "receive/handoff.h"
#include "receive/profile.h"
#include "receive/receive_texts.h"
#include "receive/state.h"
#include "receive/steps.h"
#include "receive/stock_index.h"
#include "receive/stock_viewer.h"
#include "receive/store_list.h"

namespace receive {

namespace {

// File 1 holds the store's .POS file in ReadStoreFile, and both IndexCheck and
// ReadStockTableHeader close it.
constexpr int kFile = 1;  // store file, then index file during start-up
constexpr int kMenuItems = 8;

// The screen colours of most of receive's screens: 15 on 7 in the colour look.
void GreyScreenColours() { common::SetLook({15, 7}, {}); }

void SetPageFileName() {
    // DataFileName and PageExtension must already be set: store MYSTORE in receiving mode gives
    // MYSTORE.RCV.
    state().PageFileName = common::shared().DataFileName + state().PageExtension;
}

}  // namespace

void SetUpProgram() {
    common::profile() = ReceiveProfile();
    LoadReceiveTexts();
    InstallDiskErrorHandler();
}

void SetUpScreen() {
    auto& sh = common::shared();
    con::width_set(80);
    // Under the silent handler, a screen that refuses 80 by 25 only sets ErrorFlag, so start-up
    // goes on in the screen mode it has.
    common::arm_silent_handler();
    con::screen().width_set(80, 25);
    common::disarm_handlers();
    // The colour look is assumed here; ReadStoreFile can change it from the store's display mode.
    sh.ColorMode = 1;
    common::CheckVideoPages();
    // ReadStoreFile replaces this DataDrive when the store's data path holds a colon.
    common::GetCurrentDrive(sh.DataDrive);
}

void ChooseMode(const std::string& command_line) {
    auto& st = state();
    // Any INV within the command line counts, so INVENTORY does too. ModeNumber 1 counts only if
    // it was set before this call, as ReadHandOffFile sets it.
    const bool inventory = command_line.find("INV") != std::string::npos || st.ModeNumber == 1;
    st.InventoryMode = inventory ? 1 : 0;
    st.ModeWord = inventory ? "Inventory" : "Receiving";
    st.PageExtension = inventory ? ".INV" : ".RCV";
    SetWelcomeMode(common::profile());
}

void OpeningScreens() {
    common::text_restore(state().InventoryMode ? "TITLE_INVENTORY" : "TITLE_RECEIVING");
    common::BannerScreen();
    common::WelcomeScreen();
}

void ChooseStore(bool even_one) {
    auto& sh = common::shared();
    std::vector<std::string> names;
    // A value below 0 means no name was listed; otherwise it is the index of the last name, so 0
    // means a single store.
    int last = -1;
    int index = 0;
    // The second listing of a folder that showed no store: when it finds stores, the
    // drive menu's "try again" and "new drive" come back to it.
    bool second_listing = false;
    for (;;) {
        ListStockTables(names, last);
        if (last < 0) {
            // An empty listing is taken once more before the drive menu appears; only a second
            // empty one in a row opens the menu.
            if (!second_listing) {
                second_listing = true;
                continue;
            }
            second_listing = false;
            common::ClearScreenIn(15, 7);
            int reason = 1;  // there are no stock tables on this drive
            // Whatever item the menu returns, the folder is listed again, possibly on the drive
            // the menu changed.
            StockTableDriveMenu(reason);
            continue;
        }
        // A lone store is taken without asking unless even_one asks for the chooser.
        if (last == 0 && !even_one) {
            index = 0;
            break;
        }
        int key = last;
        std::string selected;
        ChooseStockTable(selected, names, key, index);
        // Only [TAB] leaves the chooser for the drive menu, which then opens with the help text
        // for a table not on this drive.
        if (key != common::ending::Tab) break;
        int result = 0;  // the stock table wanted is not on this drive
        StockTableDriveMenu(result);
        // Items 1 and 2 list the folder again.
        if (result == 3) break;  // tables copied: the entry highlighted at [TAB]
    }
    // The index is held to 0..last, so index 5 with last 2 picks names[2]. The name is then
    // trimmed and upper-cased, so " mystore " becomes "MYSTORE".
    const size_t at = static_cast<size_t>(std::clamp(index, 0, std::max(last, 0)));
    sh.DataFileName =
        common::UpperAscii(common::TrimBlanks(at < names.size() ? names[at] : std::string()));
    SetPageFileName();
}

void ReadStoreFile() {
    auto& sh = common::shared();
    const std::string name = sh.DataFileName + ".POS";
    common::arm_silent_handler();
    sh.ErrorFlag = 0;
    // This input open only tests that the .POS file exists: a missing one sets ErrorFlag under the
    // silent handler, and the record reads are skipped.
    con::file_open(kFile, name, con::OpenMode::Input);
    con::file_close(kFile);
    if (sh.ErrorFlag == 0 &&
        con::file_open(kFile, name, con::OpenMode::Random, common::kStoreRecordLength,
                       con::Access::Read, con::Create::NoCreate)) {
        std::string record;
        // Record 8, bytes 1-40, gives the data path; DataDrive follows that path only when it
        // holds a colon.
        if (con::read_record(kFile, 8, record)) {
            sh.DataPath = common::StoreDataPath(common::BytesAt(record, 1, 40));
            if (sh.DataPath.find(':') != std::string::npos)
                sh.DataDrive = common::StoreDataDrive(sh.DataPath, sh.DataDrive);
        }
        // Once record 3 is read, ErrorFlag is reset, so errors from the earlier steps do not
        // outlast it; byte 20 of that record then sets the display mode.
        if (con::read_record(kFile, 3, record)) {
            sh.ErrorFlag = 0;
            common::ApplyDisplayMode(common::ByteAt(record, 20));
        }
        con::file_close(kFile);
    }
    common::disarm_handlers();
    // The store's data folder holds this program's temporaries too.
    if (!sh.DataPath.empty()) common::SweepTemporariesIn(sh.DataPath);
}

bool IndexCheck() {
    auto& sh = common::shared();
    std::string index_byte;
    const bool found = OpenIndexFile(index_byte);
    common::SetLook({-1, 7}, {-1, 0});
    con::cls_screen();
    // The screen is cleared whether or not the index was found; the caller decides what a false
    // return ends.
    if (found) return true;

    common::DrawShadowWindow(2, 8, 77, 5, 5, 0);
    con::file_close(kFile);
    con::locate_cursor(9, 10);
    con::print_raw("There is no file " + sh.DataFileName + ".IDX on drive " + sh.DataDrive +
                   "   Cannot continue.");
    con::locate_cursor(11, 35);
    con::print_text("Press any key.");
    common::ErrorSound();
    common::GetKeyPolling(0);
    return false;
}

namespace {

// Opens the stock table as file 2, read-only, under the disk-error handler, binds
// StockFields and takes StockSlots from the header; a header that cannot be read leaves
// StockSlots as it was. Files 1 and 2 are closed afterwards.
void ReadStockTableHeader() {
    const auto& sh = common::shared();
    // With the disk-error handler armed, a table that cannot be opened or read brings up the DISK
    // ERROR dialog instead of going on silently.
    common::arm_disk_error_handler();
    con::file_close(common::kStockFile);
    // Without a data path the table is opened on DataDrive; with one, common::OpenDataFile opens
    // it.
    if (sh.DataPath.empty())
        con::file_open_bounded(common::kStockFile, sh.DataDrive + sh.DataFileName + ".TBL",
                               con::OpenMode::Random, common::kStockRecordLength, con::Access::Read,
                               con::Create::NoCreate);
    else
        common::OpenDataFile(common::kStockFile, common::kStockRecordLength, 1, ".TBL",
                             sh.DataFileName, con::Create::NoCreate);
    common::BindStockFields();
    if (con::get_record(common::kStockFile, 1))
        common::stock().StockSlots = common::StockSlotsOf(con::record_buffer(common::kStockFile));
    common::disarm_handlers();
    con::file_close(kFile);
    con::file_close(common::kStockFile);
}

}  // namespace

// The reminder stays on screen while the table header and the index are read, with three error
// sounds and a small window at row 20. Rows 20-24 are then cleared back to grey.
void ReminderAndStockTable() {
    GreyScreenColours();
    con::cls_screen();
    common::DrawShadowWindow(7, 8, 66, 8, 1, 0);
    EnsureReceiveTexts();
    common::text_restore("StartReminder");
    for (int i = 0; i < 6; ++i) {
        con::locate_cursor(9 + i, 10);
        con::print_text(common::text_read());
    }
    for (int i = 0; i < 3; ++i) common::ErrorSound();
    common::DrawShadowWindow(35, 20, 11, 3, 1, 0);

    ReadStockTableHeader();
    LoadIndex(common::stock().StockIndexText);

    GreyScreenColours();
    // Clearing only the viewport 20-24 removes the small window and keeps the reminder;
    // view_print() then gives back the whole screen.
    con::view_print(20, 24);
    con::cls_screen(2);
    con::view_print();
}

std::vector<std::string> MainMenuItems() {
    std::vector<std::string> items(kMenuItems + 1);
    EnsureReceiveTexts();
    common::text_restore("MainMenu");
    for (int i = 1; i <= kMenuItems; ++i) items[static_cast<size_t>(i)] = common::text_read();
    // With a data path, items 4 and 5 (the copy to a drive and the copy from a drive) are blanked.
    if (!common::shared().DataPath.empty()) {
        items[4].clear();
        items[5].clear();
    }
    return items;
}

namespace {

void DrawFileStatus() {
    auto& st = state();
    GreyScreenColours();
    con::view_print();
    con::cls_screen();
    common::DrawShadowWindow(18, 19, 42, 6, 1, 0);
    con::locate_cursor(20, 33);
    con::print_text("FILE STATUS");
    con::locate_cursor(21, 25);
    con::print_raw("File name: " + st.PageFileName);
    con::locate_cursor(22, 22);
    con::print_raw("File created: " + st.FileCreatedText);
    con::locate_cursor(23, 21);
    con::print_text("Pages in file:" + con::number_text(st.PagesInFile) + " ");
    // FileStatusScreen tests PageCount for item 1, so it is refreshed each time the status is
    // drawn.
    st.PageCount = st.PagesInFile;
    common::DrawShadowWindow(20, 1, 38, 17, 1, 0);
}

// Item 8: back to QUORRAL when the hand-off file asked for it, else the good-bye screen.
void EndProgram() {
    // ReturnNumber is nonzero only when the hand-off file gave one.
    if (state().ReturnNumber != 0) {
        HandBackAndEnd();
        return;  // QUORRAL could not be started: the menu again
    }
    common::GoodbyeExit();
}

}  // namespace

Step FileStatusScreen() {
    auto& st = state();
    const bool inventory = state().InventoryMode != 0;
    DrawFileStatus();
    const std::vector<std::string> items = MainMenuItems();
    // Each visit starts with item 1 highlighted, and the loop runs until an item returns a step.
    st.MenuChoice = 1;
    for (;;) {
        int key = 0;
        common::ChooseFromList(0, 22, kMenuItems, items, 2, st.MenuChoice, key, 0);
        switch (st.MenuChoice) {
            case 1:
                if (inventory) return Step::CountSlipMap;
                // In receiving mode, item 1 needs at least one page; with none it sounds and the
                // menu is offered again.
                if (st.PageCount != 0) return Step::PageList;
                common::ErrorSound();
                break;
            case 2: {
                double stock_number = 0;
                StockTableViewer(stock_number, common::stock().StockIndexText);
                // After the viewer, the copies and the erase, the page file is checked again
                // before the status screen comes back.
                return Step::CheckPageFile;
            }
            case 3: return inventory ? Step::CountSlipMap : Step::PageList;
            case 4: CopyFileToDrive(); return Step::CheckPageFile;
            case 5:
                CopyStockTableFromDrive();  // reads the copied table's header and index again
                return Step::CheckPageFile;
            case 6: EraseFile(); return Step::CheckPageFile;
            // Items 7 and 8 go straight back to the status screen, which is drawn afresh.
            case 7: ShowInstructions(); return Step::FileStatus;
            case 8: EndProgram(); return Step::FileStatus;
            default: break;  // ESC: the menu again, no item highlighted
        }
    }
}

// The loop has no exit: each step function returns the next step, and the run ends only inside a
// step. The header form and the editor take their entry step so that each serves several steps.
void RunSteps(Step first) {
    Step step = first;
    for (;;) {
        switch (step) {
            case Step::CheckPageFile: step = CheckPageFile(); break;
            case Step::FileStatus: step = FileStatusScreen(); break;
            case Step::PageList: step = ReceivingPageList(); break;
            case Step::OpenListedPage: step = OpenListedPage(); break;
            case Step::HeaderFresh:
            case Step::HeaderNextPage:
            case Step::HeaderChange: step = PageHeaderForm(step); break;
            case Step::EditorNewPage:
            case Step::EditorCommon: step = PageEditor(step); break;
            case Step::SavePage: step = SavePage(); break;
            case Step::CountSlipMap: step = CountSlipMap(); break;
            case Step::LoadCountSlip: step = LoadCountSlip(); break;
        }
    }
}

}  // namespace receive
