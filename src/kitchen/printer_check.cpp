/*
 * Decides whether the kitchen's printer may be used and shows the PRINTER ERROR dialog.
 * ReadRegisterPrinter takes the ready code and the "FILE:" setting from the register's store file.
 * CheckPrinter then compares the port's status byte with that code and, unless the check passes,
 * returns the dialog's choice from 1 to 3. Status bytes come from the console or from a test
 * source that the program reset clears. State fields PrinterPort, CheckPrinterFirst,
 * QuickPrinterTrap and the ReadyCode slot steer the outcome.
 */
#include "kitchen/printer_check.h"

#include <string>
#include <vector>

#include "common/choicelist.h"
#include "common/errorsound.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/storefile.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/errors.h"
#include "console/files.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/state_registry.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

// The dialog is drawn on page 3 while page 0 is still shown, then page 3 is shown, and page 0 is
// shown again after the choice.
constexpr int kDialogPage = 3;
constexpr int kDefaultReadyCode = 223;

std::function<int(const std::string&)>& status_source() {
    static std::function<int(const std::string&)> source;
    return source;
}

[[maybe_unused]] const bool kRegistered =
    con::register_state(con::StateGroup::Program, [] { status_source() = nullptr; });

struct RegisterPrinter {
    int ready_code = kDefaultReadyCode;
    bool prints_to_file = false;
};

// The register's printer settings from its store file beside the program, under the
// silent handler; a file that cannot be read gives the default code.
RegisterPrinter ReadRegisterPrinter() {
    auto& sh = common::shared();
    // Cleared first, so the store file's code is used only if ErrorFlag is still 0 after the
    // silent open and read.
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    common::StoreFile store;
    if (con::file_open(file::StoreFile, sh.DataFileName + ".POS", con::OpenMode::Random,
                       common::kStoreRecordLength, con::Access::Read, con::Create::NoCreate)) {
        common::ReadStoreFields(file::StoreFile, store);
        con::file_close(file::StoreFile);
    }
    RegisterPrinter r;
    r.prints_to_file = store.PrinterDevice == "FILE:";
    const int own = state().KitchenOptions[opt::ReadyCode];
    // A nonzero slot wins, so a saved code of 0 means the store file's code is used instead.
    if (own != 0) r.ready_code = own;
    else if (sh.ErrorFlag == 0) r.ready_code = common::PrinterReadyStatus(store.PrinterReadyCode);
    common::disarm_handlers();
    return r;
}

// Only the exact texts count. "COM1:" or "FILE:" gives 0, which PrinterStatusOf turns into status
// 0 without probing.
int ParallelPort(const std::string& port) {
    if (port == "LPT1:") return 1;
    if (port == "LPT2:") return 2;
    return 0;
}

// A window of the dialog: filled, with a shadow of black cells two columns wide at its
// right and one row below it, framed one column in from each side.
void DialogWindow(int column, int row, int width, int height, int back) {
    const bool colour = common::ColourLook();
    // In black and white the window is black on grey and gets no shadow.
    con::color_set(colour ? 15 : 0, colour ? back : 7);
    for (int r = row; r < row + height; ++r)
        common::PutClippedText(r, column, std::string(static_cast<size_t>(width), ' '));
    if (colour) {
        con::color_set(0, 0);
        // For DrawCauses' window (13, 2, 54, 14) the shadow covers columns 67 and 68 on rows 3 to
        // 15, plus row 16 from column 15 to column 68.
        for (int r = row + 1; r < row + height; ++r)
            common::PutClippedText(r, column + width, "  ");
        common::PutClippedText(row + height, column + 2,
                               std::string(static_cast<size_t>(width), ' '));
        con::color_set(15, back);
    }
    common::DrawBoxFrame(column + 1, row, width - 2, height);
}

void DrawCauses(int status) {
    DialogWindow(13, 2, 54, 14, 4);
    common::SetLook({31, 4}, {0, 7});
    common::PutText(3, 33, "PRINTER  ERROR! ");
    common::SetLook({15, 4}, {0, 7});
    common::PutText(3, 60, " " + std::to_string(status) + " ");
    common::PutText(5, 33, "Possible causes");
    common::text_restore("PrinterCauses");
    // The nine cause lines go on rows 6 to 14, numbered 1 to 9.
    for (int i = 1; i <= 9; ++i)
        common::PutClippedText(5 + i, 16, std::to_string(i) + ". " + common::text_read());
}

std::vector<std::string> ChoiceTexts() {
    common::text_restore("PrinterChoices");
    // Index 0 is unused. A fourth text, read after items 1 to 3, replaces item 3 while
    // QuickPrinterTrap is 1.
    std::vector<std::string> items(4);
    for (int i = 1; i <= 3; ++i) items[static_cast<size_t>(i)] = common::text_read();
    const std::string trap_on = common::text_read();
    if (state().QuickPrinterTrap == 1) items[3] = trap_on;
    return items;
}

}  // namespace

int PrinterStatusOf(const std::string& port) {
    if (ParallelPort(port) == 0) return 0;
    return status_source() ? status_source()(port) : con::printer_status(port);
}

int PrinterStatusNow() { return PrinterStatusOf(state().PrinterPort); }

void SetPrinterStatusSource(std::function<int(const std::string&)> source) {
    status_source() = std::move(source);
}

int PrinterErrorDialog(int status) {
    con::Screen& screen = con::screen();
    screen.screen_page(kDialogPage, 0);
    // Page 3 starts as a copy of page 0, so the dialog sits over the current screen.
    screen.pcopy(0, kDialogPage);
    DrawCauses(status);
    DialogWindow(11, 18, 58, 6, 1);
    common::PutText(19, 34, "Choose......");
    const std::vector<std::string> items = ChoiceTexts();
    screen.screen_page(kDialogPage, kDialogPage);
    for (int i = 0; i < 3; ++i) common::ErrorSound();
    int sel = 1;
    int end_key = 0;
    // Any end key other than ENTER reopens the list with sel kept.
    do {
        common::ChooseFromList(19, 14, 3, items, 1, sel, end_key, 0);
    } while (end_key != common::keycode::Enter);
    screen.screen_page(0, 0);
    // 0 becomes 1. Any other value becomes 0.
    if (sel == 3) state().QuickPrinterTrap = state().QuickPrinterTrap == 0 ? 1 : 0;
    return sel;
}

bool CheckPrinter(int& choice, int& port) {
    const RegisterPrinter reg = ReadRegisterPrinter();
    // Returns with choice and port untouched. PrintSession::OnFailure handles this case.
    if (reg.prints_to_file) return true;
    State& st = state();
    port = ParallelPort(st.PrinterPort);
    choice = 0;
    const int status = PrinterStatusNow();
    // Only with CheckPrinterFirst at 1 can the dialog be skipped; otherwise it always shows. For
    // example, PrinterPort "COM1:" gives port 0 and passes with choice 0.
    if (st.CheckPrinterFirst == 1 &&
        (port == 0 || status == reg.ready_code || st.QuickPrinterTrap == 1))
        return false;
    choice = PrinterErrorDialog(status);
    return false;
}

void CheckPrinterReady(int& choice, int& port, const int& check) {
    // Any value other than 1 leaves choice and port as given.
    if (check != 1) return;
    CheckPrinter(choice, port);
}

}  // namespace kitchen
