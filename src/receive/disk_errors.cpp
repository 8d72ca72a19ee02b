#include "receive/disk_errors.h"

#include <cmath>
#include <string>

#include "common/devicepopup.h"
#include "common/errorsound.h"
#include "common/keys.h"
#include "common/look.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/dospath.h"
#include "console/errors.h"
#include "console/keyboard.h"
#include "console/numtext.h"
#include "console/runtime.h"
#include "console/screen.h"
#include "receive/receive_texts.h"
#include "receive/state.h"

namespace receive {

namespace {

constexpr int kDialogPage = 2;
constexpr int kCauses = 10;
constexpr int kCausesShown = 9;
constexpr int kChoices = 4;

// A box of the dialog: a filled area with a shadow in the colour look and a double frame,
// leaving the box colours set for its texts.
void DrawDialogBox(int row, int column, int width, int height, int background) {
    const auto& sh = common::shared();
    const bool colour = common::ColourLook();
    auto box_colours = [&] { common::SetLook({15, background}, {0, sh.MonoForeground}); };
    const std::string blanks(static_cast<size_t>(width), ' ');
    box_colours();
    con::locate_cursor(row, column);
    con::print_text(blanks);
    for (int r = row + 1; r <= row + height - 1; ++r) {
        con::locate_cursor(r, column);
        con::print_text(blanks);
        if (colour) {
            con::color_set(-1, 0);
            con::print_text("  ");
            box_colours();
        }
    }
    if (colour) {
        con::color_set(-1, 0);
        con::locate_cursor(row + height, column + 2);
        con::print_text(blanks);
    }
    box_colours();
    common::DrawBoxFrame(column + 1, row, width - 2, height);
}

// The drive the first cause names: DataDrive, or while the start-up probe found none (its
// listing could not be written) the working folder's drive by the drive table.
std::string DriveNamed() {
    const std::string& drive = common::shared().DataDrive;
    return drive.empty() ? con::current_drive() : drive;
}

void DrawDialog() {
    EnsureReceiveTexts();
    common::text_restore("DiskErrorTexts");
    common::text_skip(kCauses - kCausesShown);

    DrawDialogBox(2, 15, 52, 14, 4);
    con::locate_cursor(3, 27);
    con::print_text("DISK ERROR - - Possible causes");
    for (int i = 0; i < kCausesShown; ++i) {
        con::locate_cursor(6 + i, 18);
        con::print_text(common::text_read());
    }
    con::locate_cursor(6, 37);
    con::print_text("(" + DriveNamed() + ")");

    DrawDialogBox(18, 10, 62, 6, 1);
    for (int i = 0; i < kChoices; ++i) {
        con::locate_cursor(19 + i, 14);
        con::print_text(common::text_read());
    }
}

// Keys straight from the queue (no function keys, calculator or screen saver here), each
// taken as a number, until one is 1 to 4. Keys typed before the dialog appeared count.
int ReadChoiceKey() {
    for (;;) {
        const con::KeyString key = con::wait_key();
        const double value = std::nearbyint(con::number_value(key));
        if (value >= 1 && value <= 4) return static_cast<int>(value);
    }
}

// Without further screen pages: the small notice, whose key is taken as the choice.
int SmallNoticeChoice() {
    int code = 1;
    common::ErrorPopup(code);
    if (code == common::keycode::Digit(1) || code == common::keycode::Digit(3) ||
        code == common::keycode::Digit(4))
        return code;
    return 2;
}

}  // namespace

int DiskErrorChoice() {
    if (common::shared().NoVideoPages == 1) return SmallNoticeChoice();

    con::Screen& s = con::screen();
    s.pcopy(0, kDialogPage);
    s.screen_page(kDialogPage, 0);
    s.cursor_visible(false);
    DrawDialog();
    s.screen_page(kDialogPage, kDialogPage);
    for (int i = 0; i < 3; ++i) common::ErrorSound();
    const int choice = ReadChoiceKey();
    s.screen_page(0, 0);
    return choice;
}

std::vector<std::string> RestartArguments() {
    if (state().InventoryMode == 1) return {"INV"};
    return {};
}

int DiskErrorDialogChoice() {
    const int choice = DiskErrorChoice();
    common::shared().ErrorFlag = choice;
    con::cursor_visible(true);
    common::SetLook({0, 7}, {});
    return choice;
}

void CarryOutDiskErrorChoice(int choice) {
    if (choice == 3) {
        const std::vector<std::string> args = RestartArguments();
        con::program_restart(&args);
    }
    if (choice == 4) con::end_program();
}

int DiskErrorDialog() {
    const int choice = DiskErrorDialogChoice();
    CarryOutDiskErrorChoice(choice);
    return choice;
}

void InstallDiskErrorHandler() {
    common::set_disk_error_handler([](int) { DiskErrorDialog(); });
}

}  // namespace receive
