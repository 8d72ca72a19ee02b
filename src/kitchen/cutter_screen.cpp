// The cutter code screen: six codes, two converters, a test send.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/errorsound.h"
#include "common/fieldedit.h"
#include "common/keys.h"
#include "common/keyreader.h"
#include "common/look.h"
#include "common/screen_field.h"
#include "common/screen_text.h"
#include "common/shared.h"
#include "common/textblock.h"
#include "common/windows.h"
#include "console/numtext.h"
#include "console/screen.h"
#include "kitchen/cutter_screen.h"
#include "kitchen/kitchen_settings.h"
#include "kitchen/order_import.h"
#include "kitchen/print_session.h"
#include "kitchen/screen_parts.h"
#include "kitchen/state.h"

namespace kitchen {

namespace {

namespace ending = common::ending;

// Fields are numbered from 1: 1 to 6 the codes, 7 the hexadecimal converter, 8 the letter
// converter; index 0 of each array below is unused.
constexpr int kFields = 8, kCodes = 6, kHexField = 7, kLetterField = 8;
// Index into KitchenOptions for each code number, so code 1 is read from and saved to
// opt::CutterCode1.
constexpr std::array<int, kCodes + 1> kCodeSlots{0, opt::CutterCode1, 14, 15, 16, 17, 18};
// Sixteen digits, then the terminator that lets the range message print them; HexDigit searches
// only the first 16.
constexpr char kHexDigits[] = "0123456789ABCDEF";

using Fields = std::array<std::string, kFields + 1>;

// Rounds to the nearest whole number, so the range check in CutterCodeScreen sees the value
// SaveCodes would store.
int CodeValue(const std::string& text) {
    return static_cast<int>(std::nearbyint(con::number_value(text)));
}

void ColourBlueBox() {
    if (common::ColourLook()) con::color_set(15, 1);
}

void Legend() {
    common::PutText(18, 34, "[TAB] Convert to decimal");
    common::PutText(19, 34, " [F4] Send code to activate cutter ");
    common::PutText(20, 34, "[ESC] Save & exit");
}

// Blanks the legend rows, 18 to 20 from column 34, in the box colour, before TestSend uses them
// and after.
void ClearInnerBox() {
    ColourBlueBox();
    for (int row = 18; row <= 20; ++row) Blank(row, 34, 41);
}

void DrawCutterScreen() {
    if (common::ColourLook()) {
        con::color_set(15, 7);
        con::screen().cls_screen();
        con::color_set(15);
        common::DrawShadowPanel(4, 1, 73, 24, 1);
        con::color_set(15);
    } else {
        con::screen().cls_screen();
    }
    common::DrawBoxFrame(5, 1, 71, 24);
    common::text_restore("CutterHelp");
    for (int i = 0; i < 13; ++i) common::PutText(2 + i, 7, common::text_read());
    common::PutClippedText(15, 5, "\xcc" + std::string(69, '\xcd') + "\xb9");
    common::text_restore("CutterCaptions");
    // One caption per field on rows 16 to 23, the rows CutterField gives fields 1 to 8.
    for (int i = 1; i <= kFields; ++i) common::PutText(15 + i, 13, common::text_read());
    common::DrawBoxFrame(33, 17, 43, 5);
    common::PutClippedText(17, 75, "\xb9");
    common::PutClippedText(21, 75, "\xb9");
    Legend();
}

Fields OpeningFields() {
    const auto& o = state().KitchenOptions;
    Fields f;
    // Six blanks are a never-set code row; any other codes stay, whatever they add up to.
    const bool all_blanks = std::all_of(kCodeSlots.begin() + 1, kCodeSlots.end(), [&](int slot) {
        return o[static_cast<size_t>(slot)] == 32;
    });
    for (int i = 1; i <= kCodes; ++i)
        f[static_cast<size_t>(i)] = RightAligned(
            all_blanks ? 0 : o[static_cast<size_t>(kCodeSlots[static_cast<size_t>(i)])], 3);
    f[kHexField] = "  ";
    f[kLetterField] = " ";
    return f;
}

// Shows the message, sounds the error and waits for any key, then blanks the same width in the box
// colour; the caller then edits the same field again.
void RangeMessage(int row, int column, const std::string& text) {
    common::PutText(row, column, text);
    common::ErrorSound();
    common::GetKeyPolling(0);
    ColourBlueBox();
    Blank(row, column, static_cast<int>(text.size()));
}

// Position among the sixteen digits, e.g. 'B' gives 11; anything else, lower-case letters
// included, gives -1.
int HexDigit(char c) {
    const char* at = std::char_traits<char>::find(kHexDigits, 16, c);
    return at ? static_cast<int>(at - kHexDigits) : -1;
}

// false: the hexadecimal field holds no two-digit number.
bool Convert(const Fields& f, int field) {
    if (field == kHexField) {
        const std::string& hex = f[kHexField];
        // A field shorter than two characters gives -1 for the missing digit and so the range
        // message.
        const int h = hex.size() > 0 ? HexDigit(hex[0]) : -1;
        const int l = hex.size() > 1 ? HexDigit(hex[1]) : -1;
        if (h < 0 || l < 0) {
            RangeMessage(16, 46, std::string("Range ") + kHexDigits + " only!");
            return false;
        }
        // E.g. "1B" shows 16 * 1 + 11 = 27.
        common::PutClippedText(22, 35,
                               con::format_using(" '\\\\' Hex = ### Decimal", {hex, 16 * h + l}));
    }
    // An empty field counts as a space; the byte is read unsigned, so characters above 127 show as
    // 128 to 255.
    const std::string letter = f[kLetterField].empty() ? " " : f[kLetterField];
    common::PutClippedText(
        23, 35,
        con::format_using("'!' ASCII = ### Decimal", {letter, static_cast<uint8_t>(letter[0])}));
    return true;
}

// Nothing is sent when PrePrintCheck refuses; the codes go out as raw bytes followed by CR LF,
// with the printing scope held throughout.
void SendCodes(const std::string& bytes) {
    PrintingScope printing;
    if (!PrePrintCheck()) return;
    PrintSession session;
    session.Write(bytes + "\r\n");
    session.Close();
}

void TestSend(const Fields& f) {
    ClearInnerBox();
    common::PutText(18, 41, "Send these codes to printer?");
    int last = 0;
    // Finds the last nonzero code, counting down from code 6; zero codes before it are still sent.
    // E.g. 27, 0, 5, 0, 0, 0 gives last = 3, the list "27 - 0 - 5" and the bytes 27, 0, 5.
    for (int i = kCodes; i >= 1 && last == 0; --i)
        if (CodeValue(f[static_cast<size_t>(i)]) > 0) last = i;
    if (last == 0) {
        common::PutText(20, 46, "No codes entered.");
        common::GetKeyPolling(0);
    } else {
        std::string list, bytes;
        for (int i = 1; i <= last; ++i) {
            const int v = CodeValue(f[static_cast<size_t>(i)]);
            list += (i > 1 ? " - " : "") + std::to_string(v);
            bytes += static_cast<char>(v);
        }
        // Centred on column 55.
        common::PutText(19, 55 - static_cast<int>(list.size()) / 2, list);
        common::PutText(20, 44, "1. Print    2. Cancel");
        auto& sh = common::shared();
        using common::keycode::Digit;
        // Only 1 or 2 ends the question.
        do common::GetKeyPolling(0);
        while (sh.KeyCode != Digit(1) && sh.KeyCode != Digit(2));
        if (sh.KeyCode == Digit(1)) SendCodes(bytes);
    }
    ClearInnerBox();
    Legend();
}

// Stores every code field's value over its option, then writes the settings.
void SaveCodes(const Fields& f) {
    auto& o = state().KitchenOptions;
    for (int i = 1; i <= kCodes; ++i)
        o[static_cast<size_t>(kCodeSlots[static_cast<size_t>(i)])] =
            CodeValue(f[static_cast<size_t>(i)]);
    SaveKitchenSettings();
}

// Field 1-6 a code (3 digits), 7 the hexadecimal converter (2 characters, in capitals), 8
// the letter converter (1 character); each at column 9 of row 15 + its number, ended by TAB,
// ESC, [F4] or a move up or down.
common::FieldDescription CutterField(int field) {
    const bool code = field <= kCodes;
    const int length = code ? 3 : field == kHexField ? 2 : 1;
    return {.column = 9,
            .row = 15 + field,
            .length = length,
            .back = 5,
            .key_map = "JU",
            .picture = code ? "###" : "",
            .upper_case = field == kHexField,
            .ending_keys = {ending::Tab, ending::Esc, ending::F4},
            .vertical_move_ends = true};
}

}  // namespace

void CutterCodeScreen() {
    DrawCutterScreen();
    Fields f = OpeningFields();
    if (common::ColourLook()) con::color_set(-1, 3);
    for (int i = 1; i <= kFields; ++i) common::PutText(15 + i, 9, f[static_cast<size_t>(i)]);
    int field = 1;
    for (;;) {
        // Moving above field 1 wraps to field 8, and below field 8 to field 1.
        if (field == 0) field = kFields;
        if (field == kFields + 1) field = 1;
        std::string& text = f[static_cast<size_t>(field)];
        common::ScreenField edit(CutterField(field), text);
        int k = 0;
        for (;;) {
            k = edit.EditAndFinish();
            text = edit.text;
            const bool code = field <= kCodes;
            const int v = CodeValue(text);
            // An out-of-range code is edited again before any ending key counts, so F4 and ESC
            // never send or save it.
            if (code && (v < 0 || v > 255)) {
                RangeMessage(16, 48, "Range 0 to 255 only!");
                continue;
            }
            // After the test send the same field is edited again, since the move below is skipped
            // for F4.
            if (k == ending::F4) {
                TestSend(f);
                break;
            }
            if (k == ending::Esc) {
                SaveCodes(f);
                return;
            }
            // A failed hexadecimal conversion edits the field again; TAB on a code field, or a
            // good conversion, keeps editing the same field unless edit.MoveVertical() is nonzero.
            if (k == ending::Tab && !code && !Convert(f, field)) continue;
            if (edit.MoveVertical() != 0) break;
        }
        if (k != ending::F4) field += edit.MoveVertical();
    }
}

}  // namespace kitchen
