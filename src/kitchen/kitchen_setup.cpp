// The KITCHEN SETUP screen.
#include <cmath>
#include <string>

#include "common/errorsound.h"
#include "common/fieldedit.h"
#include "common/keys.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/numentry.h"
#include "common/opening.h"
#include "common/probe_file.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/store_name.h"
#include "common/windows.h"
#include "console/bounded/layer.h"
#include "console/files.h"
#include "console/screen.h"
#include "kitchen/cutter_screen.h"
#include "kitchen/kitchen_settings.h"
#include "kitchen/kitchen_setup_fields.h"
#include "kitchen/port_screen.h"
#include "kitchen/print_order.h"
#include "kitchen/ready_screen.h"
#include "kitchen/screen_parts.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

namespace ending = common::ending;
namespace keycode = common::keycode;

// What an editor asks Run to do. Next and Previous step current_ (Run wraps it), Stay edits the
// same field again, Key hands `key` to Act, and Redraw repaints the whole frame.
enum class Move { Next, Previous, Stay, Key, Redraw };
struct Outcome {
    Move move = Move::Stay;
    int key = 0;  // with Move::Key: the key code of ESC, F1, F3, F4, F5 or F8
};

constexpr char kProbeName[] = "QWERTY.DAT";

// The keys that leave a field for Act. The toggle and number editors loop on any other key they do
// not handle.
bool IsScreenKey(int k) {
    return k == keycode::Esc || k == keycode::F1 || k == keycode::F3 || k == keycode::F4 ||
           k == keycode::F5 || k == keycode::F8;
}

// The PATH field (row 3) and the store file name field (row 5), in capitals; ENTER, the
// moves and the screen's keys end them.
common::FieldDescription TextField(bool path) {
    // Both text fields sit at column 5: the PATH 40 wide on row 3, the store file name 8 wide on
    // row 5.
    return {.column = 5,
            .row = path ? 3 : 5,
            .length = path ? 40 : 8,
            .back = 5,
            .key_map = "JU",
            .upper_case = true,
            .ending_keys = {ending::Enter, ending::Down, ending::Up, ending::Esc, ending::F1,
                            ending::F3, ending::F4, ending::F5, ending::F8}};
}

// The screen's key that a text field's ending stands for.
int ScreenKeyOf(int ending_code) {
    // Any ending not listed, Esc included, maps to Esc; EditText handles Enter, Down and Up before
    // calling this.
    switch (ending_code) {
        case ending::F1: return keycode::F1;
        case ending::F3: return keycode::F3;
        case ending::F4: return keycode::F4;
        case ending::F5: return keycode::F5;
        case ending::F8: return keycode::F8;
        default: return keycode::Esc;
    }
}

int Mono() { return common::shared().MonoForeground; }
void ScreenColours() { common::SetLook({15, 1}, {Mono(), 0}); }

class SetupScreen {
public:
    // Field f holds option slot f-2, so fields 3 and up take slots 1 and up, while fields 1 and 2
    // are the text fields. The kitchen field is forced to 0 or 1 because a toggle computes |v-1|:
    // a stored 2 would give 1 and never reach 0.
    SetupScreen() : t_(ReadSetupFieldTexts()) {
        const auto& o = state().KitchenOptions;
        for (int f = 3; f <= kSetupFields; ++f)
            value_[static_cast<size_t>(f)] = o[static_cast<size_t>(f - 2)];
        value_[kColourField] = common::shared().ColorMode;
        value_[kKitchenField] = value_[kKitchenField] != 0 ? 1 : 0;
    }
    void Run();

private:
    void Draw();
    void DrawValues();
    void DrawHelp();
    Outcome EditText();
    Outcome EditToggle();
    Outcome EditNumber();
    bool PathRefused();
    void RangeMessage();
    bool Act(int key);  // true: leave the screen
    int FirstBadNumber() const;
    bool ExitChecks();
    void Save();
    bool InRange(int field, int v) const {
        return v >= t_.low[static_cast<size_t>(field)] && v <= t_.high[static_cast<size_t>(field)];
    }
    std::string OptionText(int f) const {
        return value_[static_cast<size_t>(f)] != 0 ? t_.option1[static_cast<size_t>(f)]
                                                   : t_.option0[static_cast<size_t>(f)];
    }

    SetupFieldTexts t_;
    std::array<int, kSetupFields + 1> value_{};
    // The 1-based field being edited. Run wraps it at both ends.
    int current_ = 1;
    int fresh_ = 0;
};

void SetupScreen::Draw() {
    ScreenColours();
    con::screen().cls_screen();
    common::DrawBoxFrame(1, 1, 80, 23);
    common::PutClippedText(19, 1, "\xcc" + std::string(78, '\xcd') + "\xb9");
    common::PutClippedText(1, 30, "\xb9 KITCHEN SETUP \xcc");
    for (int f = 2; f <= kSetupFields; ++f)
        common::PutText(f + 3, 13, t_.caption[static_cast<size_t>(f)]);
    common::PutText(
        24, 2, "[F1]=Program cutter bar [F3]=Set PRINTER READY [F4]=Print receipt [TAB]=Toggle");
    common::PutText(25, 48, "[F8] Exit program [ESC]=Finished");
    common::PutText(3, 46, "Network PATH");
    common::SetLook({15, 3}, {Mono(), 0});
    common::PutClippedText(25, 2, "[F5]=SET PRINTER PORT = " + state().PrinterPort);
}

// The text is padded to the full width so that a shorter new value overwrites every character of a
// longer old one.
std::string Fitted(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

void SetupScreen::DrawValues() {
    const auto& sh = common::shared();
    common::SetLook({15, 3}, {Mono(), 0});
    common::PutClippedText(3, 5, Fitted(sh.DataPath, 40));
    common::PutClippedText(5, 5, Fitted(sh.DataFileName, 8));
    for (int f = 3; f <= kSetupFields; ++f)
        common::PutClippedText(
            f + 3, 5,
            IsNumberField(f) ? RightAligned(value_[static_cast<size_t>(f)], 2) : OptionText(f));
}

void SetupScreen::DrawHelp() {
    ScreenColours();
    // Rows 20-22 are blanked before the three wrapped help rows are drawn, so no old help text is
    // left behind.
    for (int row = 20; row <= 22; ++row) Blank(row, 4, 73);
    const auto rows = WrapHelp(t_.help[static_cast<size_t>(current_)]);
    for (int i = 0; i < 3; ++i) common::PutClippedText(20 + i, 4, rows[static_cast<size_t>(i)]);
}

bool SetupScreen::PathRefused() {
    auto& sh = common::shared();
    std::string& path = sh.DataPath;
    // A trailing backslash is ensured: "C:\DATA" becomes "C:\DATA\". An empty entry would become
    // "\", which is then cleared back to empty.
    if (path.empty() || path.back() != '\\') path += '\\';
    if (path == "\\") path.clear();
    sh.ErrorFlag = common::ProbeFolder(path, kProbeName);  // only a failed create refuses it
    // Any '/' in the path refuses it, even when the probe succeeded.
    if (path.find('/') != std::string::npos) sh.ErrorFlag = 1;
    if (sh.ErrorFlag == 0) return false;
    common::SetLook({15, 5}, {0, Mono()});
    for (int row = 20; row <= 22; ++row) Blank(row, 4, 73);
    const std::string message = "PATH '" + path + "' DOES NOT EXIST";
    // The message is centred on column 40: a 30-character message starts at column 25.
    common::PutClippedText(21, static_cast<int>(std::nearbyint(40 - message.size() / 2.0)),
                           message);
    common::ErrorSound();
    common::GetKeyPolling(0);
    ScreenColours();
    return true;
}

Outcome SetupScreen::EditText() {
    auto& sh = common::shared();
    const bool path = current_ == kPathField;
    std::string& value = path ? sh.DataPath : sh.DataFileName;
    common::ScreenField field(TextField(path), value);
    const int k = field.Edit();
    // [F8] ends the program at once: the field is not finished and its text not taken.
    if (k == ending::F8) common::GoodbyeExit();
    field.Finish();
    // The trimmed text is written straight into the shared DataPath or DataFileName.
    value = common::TrimBlanks(field.text);
    // A refused PATH returns Stay, so Run edits the PATH field again; the appended backslash stays
    // in the value.
    if (path && PathRefused()) return {};
    if (k == ending::Enter || k == ending::Down) return {Move::Next};
    if (k == ending::Up) return {Move::Previous};
    return {Move::Key, ScreenKeyOf(k)};
}

Outcome SetupScreen::EditToggle() {
    const int row = current_ + 3;
    for (;;) {
        common::SetLook({15, 5}, {0, 7});
        common::PutClippedText(row, 5, OptionText(current_));
        common::GetKeyPolling(0);
        const int key = common::shared().KeyCode;
        if (key == keycode::Tab) {
            int& v = value_[static_cast<size_t>(current_)];
            // A toggle flips 0 and 1. The colour toggle also sets ColorMode and asks for a full
            // redraw so the new look shows at once. Any other toggle stays in this loop and
            // redraws its own text.
            v = std::abs(v - 1);
            if (current_ == kColourField) {
                common::shared().ColorMode = v;
                return {Move::Redraw};
            }
        } else if (key == keycode::Up) {
            return {Move::Previous};
        } else if (key == keycode::Enter || key == keycode::Down) {
            return {Move::Next};
        } else if (IsScreenKey(key)) {
            return {Move::Key, key};
        }
    }
}

// The message is written over the row 19 separator with three error sounds. After a key, 25
// separator characters are drawn back over it.
void SetupScreen::RangeMessage() {
    common::SetLook({31, 3}, {0, 7});
    common::PutText(19, 30, " VALUE OUT OF RANGE! ");
    for (int i = 0; i < 3; ++i) common::ErrorSound();
    common::GetKeyPolling(0);
    ScreenColours();
    common::PutClippedText(19, 30, std::string(25, '\xcd'));
}

// `whole` carries over between tries, so an out-of-range entry is entered again and value_ is
// stored only once it is in range. Keys other than Up, Enter, Down and the screen keys also loop
// back to the entry.
Outcome SetupScreen::EditNumber() {
    int whole = value_[static_cast<size_t>(current_)];
    for (;;) {
        std::string mask = "##";
        int k = 1, decimals = 0;
        double entered = 0;
        common::EnterNumber(5, current_ + 3, mask, whole, k, fresh_, decimals, entered);
        if (!InRange(current_, whole)) {
            RangeMessage();
            continue;
        }
        value_[static_cast<size_t>(current_)] = whole;
        if (k == keycode::Up) return {Move::Previous};
        if (k == keycode::Enter || k == keycode::Down) return {Move::Next};
        if (IsScreenKey(k)) return {Move::Key, k};
    }
}

void SetupScreen::Save() {
    auto& o = state().KitchenOptions;
    // Fields 3-15 go to option slots 1-13. Slots 14-20, such as the cutter slots, keep what the
    // state holds.
    for (int i = 1; i <= 13; ++i) o[static_cast<size_t>(i)] = value_[static_cast<size_t>(i + 2)];
    SaveKitchenSettings();
}

// The number fields the paper kind uses must hold a value of their range when leaving.
int SetupScreen::FirstBadNumber() const {
    // Field 5 chooses the checks. 0 checks fields 7-9 and 1 checks field 6 only; any other value
    // checks none. With field 5 at 1 and field 6 out of range, the result is 6.
    const bool page = value_[5] == 0, continuous = value_[5] == 1;
    for (int f = 6; f <= 9; ++f) {
        const bool used = f == 6 ? continuous : page;
        if (used && !InRange(f, value_[static_cast<size_t>(f)])) return f;
    }
    return 0;
}

void Panel(int back) { common::DrawShadowWindow(10, 5, 60, 9, back, 15); }

// The box of a failed exit check; true: try again, else the program ends.
void ExitBox(int label_column, const std::string& label, const std::string& value,
             int message_column, const std::string& message) {
    Panel(4);
    common::PutText(7, label_column, label);
    common::SetLook({15, 1}, {Mono(), 0});
    common::PutClippedText(7, label_column + static_cast<int>(label.size()), value);
    common::SetLook({15, 4}, {Mono(), 0});
    common::PutText(9, message_column, message);
    common::PutText(11, 23, "1. TRY AGAIN        2. EXIT PROGRAM");
    for (;;) {
        common::GetKeyPolling(0);
        const int key = common::shared().KeyCode;
        if (key == keycode::Digit(1)) return;
        if (key == keycode::Digit(2)) common::GoodbyeExit();
    }
}

// An empty name, or one failing the store-name check, counts as not found without touching the
// disk. Otherwise the file is found only when ErrorFlag is still 0 after the bounded open.
bool StoreFileFound() {
    auto& sh = common::shared();
    if (sh.DataFileName.empty() || !common::IsStoreName(sh.DataFileName)) return false;
    sh.ErrorFlag = 0;
    common::arm_silent_handler();
    if (con::file_open_bounded(file::StoreFile, sh.DataPath + sh.DataFileName + ".POS",
                               con::OpenMode::Input))
        con::file_close(file::StoreFile);
    common::disarm_handlers();
    return sh.ErrorFlag == 0;
}

// A false result leaves Act returning false, so Run redraws the screen and editing goes on.
bool SetupScreen::ExitChecks() {
    const auto& sh = common::shared();
    common::ClearScreenIn(15, 7);
    if (sh.DataPath.empty()) {
        ExitBox(13, "PATH = ", sh.DataPath, 13,
                "NO PATH. THIS PROGRAM WILL NOT FUNCTION WITHOUT A PATH");
        return false;
    }
    if (!StoreFileFound()) {
        ExitBox(29, "FILENAME = ", sh.DataFileName, 17,
                "NO FILENAME OR FILENAME DOES NOT EXIST AT PATH.");
        return false;
    }
    con::screen().cls_screen();
    return true;
}

bool SetupScreen::Act(int key) {
    switch (key) {
        case keycode::F8: common::GoodbyeExit();
        case keycode::F1:
            // Each sub-screen is entered after a save, so the options it reads and the file on
            // disk hold this screen's edits.
            Save();
            CutterCodeScreen();
            break;
        case keycode::F3:
            Save();
            PrinterReadyScreen();
            break;
        case keycode::F4: {
            Save();
            // The test print is an empty PrintLines.
            PrintLines sample{};
            PrintOrder(sample);
            break;
        }
        case keycode::F5:
            Save();
            PrinterPortScreen(0);
            // A second save writes whatever the port screen left in PrinterPort to KITCHEN.DAT.
            Save();
            break;
        case keycode::Esc:
            // Leaving is held back while a number the paper kind uses is out of range. That field
            // becomes current and gets the range message; otherwise the settings are saved, then
            // the exit checks run.
            if (const int bad = FirstBadNumber()) {
                current_ = bad;
                RangeMessage();
                return false;
            }
            Save();
            return ExitChecks();
        default: break;
    }
    return false;
}

void SetupScreen::Run() {
    Draw();
    for (;;) {
        // Moving past the last field goes to field 1, and moving back from field 1 goes to the
        // last field.
        if (current_ > kSetupFields) current_ = 1;
        if (current_ < 1) current_ = kSetupFields;
        DrawValues();
        DrawHelp();
        const Outcome o = IsTextField(current_)     ? EditText()
                          : IsNumberField(current_) ? EditNumber()
                                                    : EditToggle();
        if (o.move == Move::Next) ++current_;
        if (o.move == Move::Previous) --current_;
        if (o.move == Move::Redraw) Draw();
        if (o.move == Move::Key) {
            if (Act(o.key)) return;
            // Sub-screens and boxes draw over this screen, so the frame is repainted after any key
            // that does not leave.
            Draw();
        }
    }
}

}  // namespace

void KitchenSetup() {
    auto& sh = common::shared();
    // An unset monochrome foreground becomes 7 before drawing, so Mono() has a visible colour to
    // give.
    if (sh.MonoForeground == 0) sh.MonoForeground = 7;
    SetupScreen screen;
    screen.Run();
}

void SetupThenRange() {
    KitchenSetup();
    // The kitchen range and transfer extension are read again, since the kitchen toggle or the
    // store name may have changed.
    ReadKitchenCodeRange();
}

}  // namespace kitchen
