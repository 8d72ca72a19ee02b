// Key translation of the window: every PC key of the key table that a keyboard can type,
// from what freeglut hands over (a character or a special-key code) and the modifiers.
#include "console/window/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using con::ext_key;
using con::KeyString;
using con::window::KeyAction;
using con::window::Modifiers;
using con::window::translate_char;
using con::window::translate_special;
namespace glut = con::window::glut;

// Modifiers take {shift, ctrl, alt} in that order, which the mixed rows of the table, such as
// {true, true, false} for Ctrl+Shift+Z, also rely on.
constexpr Modifiers kPlain{}, kShift{true, false, false}, kCtrl{false, true, false},
    kAlt{false, false, true};

// One expectation: the key one callback must produce for one input and one set of modifiers.
struct Row {
    bool special;  // special callback (glut code) or keyboard callback (byte)
    // A glut special-key code when special is set, otherwise the byte the keyboard callback
    // passes, always within 0..255 in the table.
    int code;
    Modifiers mods;
    KeyString want;  // "" = no key
    // Label printed when the row fails.
    const char* what;
};

// A one-byte key; the cast keeps the bit pattern, so byte(130) comes back as 130 through describe.
KeyString byte(int b) { return KeyString(1, static_cast<char>(b)); }
// Empty, the same as the "" of a row that expects no key.
const KeyString kNone;

// Keys are compared through this text, so a failure prints "0,59" or "13" rather than raw bytes;
// extended keys show as 0 and their code, ordinary keys as the decimal value of the first byte.
std::string describe(const KeyString& k) {
    if (k.empty()) return "(none)";
    if (con::is_ext_key(k)) return "0," + std::to_string(con::ext_code(k));
    // Through unsigned char, so bytes above 127 print as 128..255 rather than as negative numbers.
    return std::to_string(static_cast<unsigned char>(k[0]));
}

// F1-F10 are ten consecutive glut codes from F1, and each modifier has a block of ten codes: plain
// 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113. So F10 (i = 9) gives 68, 93, 103 and 113.
std::vector<Row> function_key_rows() {
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back({true, glut::F1 + i, kPlain, ext_key(59 + i), "F1-F10"});
        rows.push_back({true, glut::F1 + i, kShift, ext_key(84 + i), "Shift+F1-F10"});
        rows.push_back({true, glut::F1 + i, kCtrl, ext_key(94 + i), "Ctrl+F1-F10"});
        rows.push_back({true, glut::F1 + i, kAlt, ext_key(104 + i), "Alt+F1-F10"});
    }
    return rows;
}

// F11 and F12 leave those blocks: 133 and 134 with or without Shift, 137 and 138 with Ctrl, 139
// and 140 with Alt. In the cursor block Shift keeps the plain code, while Ctrl and Alt each have
// their own. Byte 127 is taken as Delete and gives the pad's codes. Alt+Shift+X gives Alt+X's 45,
// and both '2' and byte 0 with Ctrl give extended 3.
const std::vector<Row> kTable = {
    {true, glut::F1 + 10, kPlain, ext_key(133), "F11"},
    {true, glut::F1 + 10, kShift, ext_key(133), "Shift+F11"},
    {true, glut::F1 + 10, kCtrl, ext_key(137), "Ctrl+F11"},
    {true, glut::F1 + 10, kAlt, ext_key(139), "Alt+F11"},
    {true, glut::F12, kPlain, ext_key(134), "F12"},
    {true, glut::F12, kShift, ext_key(134), "Shift+F12"},
    {true, glut::F12, kCtrl, ext_key(138), "Ctrl+F12"},
    {true, glut::F12, kAlt, ext_key(140), "Alt+F12"},
    // The cursor block (and the numeric pad without NumLock): plain, Shift, Ctrl, Alt.
    {true, glut::Home, kPlain, ext_key(71), "Home"},
    {true, glut::Home, kShift, ext_key(71), "Shift+Home"},
    {true, glut::Home, kCtrl, ext_key(119), "Ctrl+Home"},
    {true, glut::Home, kAlt, ext_key(151), "Alt+Home"},
    {true, glut::Up, kPlain, ext_key(72), "Up"},
    {true, glut::Up, kShift, ext_key(72), "Shift+Up"},
    {true, glut::Up, kCtrl, ext_key(141), "Ctrl+Up"},
    {true, glut::Up, kAlt, ext_key(152), "Alt+Up"},
    {true, glut::PageUp, kPlain, ext_key(73), "PgUp"},
    {true, glut::PageUp, kShift, ext_key(73), "Shift+PgUp"},
    {true, glut::PageUp, kCtrl, ext_key(132), "Ctrl+PgUp"},
    {true, glut::PageUp, kAlt, ext_key(153), "Alt+PgUp"},
    {true, glut::Left, kPlain, ext_key(75), "Left"},
    {true, glut::Left, kShift, ext_key(75), "Shift+Left"},
    {true, glut::Left, kCtrl, ext_key(115), "Ctrl+Left"},
    {true, glut::Left, kAlt, ext_key(155), "Alt+Left"},
    {true, glut::Right, kPlain, ext_key(77), "Right"},
    {true, glut::Right, kShift, ext_key(77), "Shift+Right"},
    {true, glut::Right, kCtrl, ext_key(116), "Ctrl+Right"},
    {true, glut::Right, kAlt, ext_key(157), "Alt+Right"},
    {true, glut::End, kPlain, ext_key(79), "End"},
    {true, glut::End, kShift, ext_key(79), "Shift+End"},
    {true, glut::End, kCtrl, ext_key(117), "Ctrl+End"},
    {true, glut::End, kAlt, ext_key(159), "Alt+End"},
    {true, glut::Down, kPlain, ext_key(80), "Down"},
    {true, glut::Down, kShift, ext_key(80), "Shift+Down"},
    {true, glut::Down, kCtrl, ext_key(145), "Ctrl+Down"},
    {true, glut::Down, kAlt, ext_key(160), "Alt+Down"},
    {true, glut::PageDown, kPlain, ext_key(81), "PgDn"},
    {true, glut::PageDown, kShift, ext_key(81), "Shift+PgDn"},
    {true, glut::PageDown, kCtrl, ext_key(118), "Ctrl+PgDn"},
    {true, glut::PageDown, kAlt, ext_key(161), "Alt+PgDn"},
    {true, glut::Insert, kPlain, ext_key(82), "Ins"},
    {true, glut::Insert, kShift, ext_key(82), "Shift+Ins"},
    {true, glut::Insert, kCtrl, ext_key(146), "Ctrl+Ins"},
    {true, glut::Insert, kAlt, ext_key(162), "Alt+Ins"},
    // Delete: the pad's comes as a special key, the main block's as byte 127.
    {true, glut::Delete, kPlain, ext_key(83), "pad Del"},
    {true, glut::Delete, kShift, ext_key(83), "Shift+pad Del"},
    {true, glut::Delete, kCtrl, ext_key(147), "Ctrl+pad Del"},
    {true, glut::Delete, kAlt, ext_key(163), "Alt+pad Del"},
    {false, 127, kPlain, ext_key(83), "Del"},
    {false, 127, kShift, ext_key(83), "Shift+Del"},
    {false, 127, kCtrl, ext_key(147), "Ctrl+Del"},
    {false, 127, kAlt, ext_key(163), "Alt+Del"},
    // The pad's centre key without NumLock; with NumLock the pad types characters.
    {true, glut::Begin, kPlain, ext_key(76), "pad 5 without NumLock"},
    {false, '5', kPlain, byte('5'), "pad 5 with NumLock"},
    {false, '.', kPlain, byte('.'), "pad . with NumLock"},
    {false, '+', kPlain, byte('+'), "pad +"},
    {false, '*', kPlain, byte('*'), "pad *"},
    {false, 13, kPlain, byte(13), "pad Enter"},
    // Modifier keys and NumLock on their own give no key.
    {true, glut::ShiftL, kShift, kNone, "Shift key"},
    {true, glut::ShiftR, kShift, kNone, "right Shift key"},
    {true, glut::CtrlL, kCtrl, kNone, "Ctrl key"},
    {true, glut::CtrlR, kCtrl, kNone, "right Ctrl key"},
    {true, glut::AltL, kAlt, kNone, "Alt key"},
    {true, glut::AltR, kAlt, kNone, "AltGr key"},
    {true, glut::SuperL, kPlain, kNone, "Super key"},
    {true, glut::NumLock, kPlain, kNone, "NumLock"},
    // Tab, Backspace, Enter, Esc.
    {false, 9, kPlain, byte(9), "Tab"},
    {false, 9, kShift, ext_key(15), "Shift+Tab"},
    {false, 9, kCtrl, ext_key(148), "Ctrl+Tab"},
    {false, 9, kAlt, kNone, "Alt+Tab"},
    {false, 8, kPlain, byte(8), "Backspace"},
    {false, 8, kShift, byte(8), "Shift+Backspace"},
    {false, 8, kCtrl, byte(127), "Ctrl+Backspace"},
    {false, 8, kAlt, ext_key(14), "Alt+Backspace"},
    {false, 13, kShift, byte(13), "Shift+Enter"},
    {false, 13, kCtrl, byte(10), "Ctrl+Enter"},
    {false, 27, kPlain, byte(27), "Esc"},
    // Alt+letters, in the three rows of the keyboard; Shift does not change them.
    {false, 'q', kAlt, ext_key(16), "Alt+Q"},
    {false, 'p', kAlt, ext_key(25), "Alt+P"},
    {false, 'a', kAlt, ext_key(30), "Alt+A"},
    {false, 'l', kAlt, ext_key(38), "Alt+L"},
    {false, 'z', kAlt, ext_key(44), "Alt+Z"},
    {false, 'm', kAlt, ext_key(50), "Alt+M"},
    {false, 'X', {true, false, true}, ext_key(45), "Alt+Shift+X"},
    // Alt+digits, Alt+- and Alt+=.
    {false, '1', kAlt, ext_key(120), "Alt+1"},
    {false, '2', kAlt, ext_key(121), "Alt+2"},
    {false, '9', kAlt, ext_key(128), "Alt+9"},
    {false, '0', kAlt, ext_key(129), "Alt+0"},
    {false, '-', kAlt, ext_key(130), "Alt+-"},
    {false, '=', kAlt, ext_key(131), "Alt+="},
    // Alt with punctuation.
    {false, '[', kAlt, ext_key(26), "Alt+["},
    {false, ']', kAlt, ext_key(27), "Alt+]"},
    {false, ';', kAlt, ext_key(39), "Alt+;"},
    {false, '\'', kAlt, ext_key(40), "Alt+'"},
    {false, '`', kAlt, ext_key(41), "Alt+`"},
    {false, '\\', kAlt, ext_key(43), "Alt+backslash"},
    {false, ',', kAlt, ext_key(51), "Alt+,"},
    {false, '.', kAlt, ext_key(52), "Alt+."},
    {false, '/', kAlt, ext_key(53), "Alt+/"},
    {false, '!', kAlt, kNone, "Alt with a key that has no code"},
    // Ctrl forms: letters, the control punctuation, Ctrl+2; the rest of the digits none.
    {false, 'a', kCtrl, byte(1), "Ctrl+A"},
    {false, 'Z', {true, true, false}, byte(26), "Ctrl+Shift+Z"},
    {false, '[', kCtrl, byte(27), "Ctrl+["},
    {false, '\\', kCtrl, byte(28), "Ctrl+backslash"},
    {false, ']', kCtrl, byte(29), "Ctrl+]"},
    {false, '6', kCtrl, byte(30), "Ctrl+6"},
    {false, '-', kCtrl, byte(31), "Ctrl+-"},
    {false, '2', kCtrl, ext_key(3), "Ctrl+2"},
    {false, 0, kCtrl, ext_key(3), "Ctrl+2 as X's NUL"},
    {false, 1, kCtrl, byte(1), "Ctrl+A as X's control byte"},
    {false, '8', kCtrl, kNone, "Ctrl+8"},
    {false, '3', kCtrl, kNone, "Ctrl+3"},
    // Ordinary characters.
    {false, 'a', kPlain, byte('a'), "a"},
    {false, 'A', kShift, byte('A'), "Shift+A"},
    {false, '0', kPlain, byte('0'), "0"},
    {false, ' ', kPlain, byte(' '), "space"},
    {false, 0xE9, kPlain, byte(130), "e acute (Latin-1) as its code-page-437 byte"},
    {false, 0xA4, kPlain, kNone, "a Latin-1 sign code page 437 lacks"},
};

TEST(KeyTranslation, EveryKeyOfThePcTable) {
    std::vector<Row> rows = function_key_rows();
    // The generated F1-F10 rows come first, then the fixed table, all checked in one loop.
    rows.insert(rows.end(), kTable.begin(), kTable.end());
    for (const Row& r : rows) {
        // Each row goes to the callback it names; translate_char takes an unsigned char, which
        // leaves the table's codes, all within 0..255, unchanged.
        const KeyAction a = r.special ? translate_special(r.code, r.mods)
                                      : translate_char(static_cast<unsigned char>(r.code), r.mods);
        // The row's label and its code go into the message so that a failing key can be found in
        // the table.
        EXPECT_EQ(describe(a.key), describe(r.want)) << r.what << " (code " << r.code << ")";
        // No row toggles full screen; the table has Enter (13) only plain, with Shift and with
        // Ctrl, leaving Alt+Enter to the next test.
        EXPECT_FALSE(a.toggle_fullscreen) << r.what;
    }
}

TEST(KeyTranslation, AltEnterTogglesFullScreenAndGivesNoKey) {
    // Both 13 and 10 count as Enter here; with Alt each toggles full screen and gives an empty
    // key, so the program sees no key.
    for (unsigned char enter : {13, 10}) {
        const KeyAction a = translate_char(enter, kAlt);
        EXPECT_TRUE(a.toggle_fullscreen);
        EXPECT_TRUE(a.key.empty());
    }
    EXPECT_FALSE(translate_char(13, kPlain).toggle_fullscreen);
}

TEST(KeyTranslation, ModifiersComeFromTheXStateWithoutTheLocks) {
    // These are the standard X11 bit values of ShiftMask, LockMask, ControlMask, Mod1Mask and
    // Mod2Mask.
    constexpr unsigned kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8,
                       kMod2Mask = 16;  // Mod2 is NumLock
    // Only the lock bits are set, so the result must match kPlain in every field.
    const Modifiers locks = con::window::modifiers_from_x_state(kLockMask | kMod2Mask);
    EXPECT_FALSE(locks.shift || locks.ctrl || locks.alt) << "CapsLock and NumLock are no modifiers";
    // Shift, Control and Mod1 together set all three, so Mod1 is read as Alt.
    const Modifiers all =
        con::window::modifiers_from_x_state(kShiftMask | kControlMask | kMod1Mask);
    // After this, a state with only CapsLock must still give F1's plain 59, not Shift+F1's 84.
    EXPECT_TRUE(all.shift && all.ctrl && all.alt);
    // With CapsLock on, F1 stays F1.
    EXPECT_EQ(
        describe(translate_special(glut::F1, con::window::modifiers_from_x_state(kLockMask)).key),
        describe(ext_key(59)));
}

}  // namespace
