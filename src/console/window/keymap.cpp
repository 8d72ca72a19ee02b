/*
 * Turns what freeglut's keyboard and special-key callbacks report, together with the modifier
 * state, into the console's PC keys: either one byte or an extended key built by ext_key.
 * translate_char picks a path by modifier, with Alt first, then Ctrl, then plain. Plain characters
 * above 127 are mapped from Latin-1 to code page 437. translate_special handles F1–F12 by offset
 * and the cursor block by the kCursorKeys table. The two modifiers_from_* helpers build the
 * Modifiers that both translators read.
 */
#include "console/window/keymap.h"

#include <cctype>

#include "console/cp437.h"

namespace con::window {

namespace {

// Only the low 8 bits of b survive the cast to char, so callers pass byte values 0..255.
KeyAction byte_key(int b) { return {KeyString(1, static_cast<char>(b)), false}; }
KeyAction extended(int code) { return {ext_key(code), false}; }
KeyAction none() { return {}; }

// Alt with a character of the main keyboard: the PC codes of Alt+letters, Alt+digits and
// the punctuation keys that have one.
KeyAction alt_char(unsigned char ch) {
    // The letter is upper-cased so that 'a' and 'A' give the same Alt code.
    if (std::isalpha(ch)) return extended(pc::alt_letter(static_cast<char>(std::toupper(ch))));
    // The digits '1'..'9' take consecutive codes from pc::Alt1; '3', for example, gives pc::Alt1 +
    // 2. '0' has its own case below.
    if (ch >= '1' && ch <= '9') return extended(pc::Alt1 + (ch - '1'));
    switch (ch) {
        case '\r':
        // The key is empty, so nothing is queued; only the full-screen flag is set.
        case '\n': return {KeyString{}, true};  // Alt+Enter: full screen
        case 8: return extended(pc::AltBackspace);
        case 127: return extended(pc::AltDel);
        case '0': return extended(pc::Alt0);
        case '-': return extended(pc::AltMinus);
        case '=': return extended(pc::AltEquals);
        case '[': return extended(26);
        case ']': return extended(27);
        case ';': return extended(39);
        case '\'': return extended(40);
        case '`': return extended(41);
        case '\\': return extended(43);
        case ',': return extended(51);
        case '.': return extended(52);
        case '/': return extended(53);
        default: return none();  // Alt+Tab, Alt+Esc and the rest give no key
    }
}

// Ctrl with a character: the PC's control bytes. X may already have turned the character
// into a control byte; those pass as they are.
KeyAction ctrl_char(unsigned char ch) {
    // Upper-casing then subtracting '@' (64) gives the control byte: 'a' becomes 'A' (65), which
    // gives 1, and 'z' gives 26.
    if (std::isalpha(ch)) return byte_key(std::toupper(ch) - '@');
    switch (ch) {
        case '\r':
        case '\n': return byte_key(10);  // Ctrl+Enter
        case 8: return byte_key(127);    // Ctrl+Backspace
        case '\t': return extended(pc::CtrlTab);
        case 127: return extended(pc::CtrlDel);
        // Byte 0 is what X may make of Ctrl+2, so it joins '2' and '@' as CtrlTwo.
        case 0:
        case '2':
        case '@': return extended(pc::CtrlTwo);
        // Each pair holds the unshifted and shifted character of one key, and both give the same
        // byte; '[' and '{' both give 27.
        case '[':
        case '{': return byte_key(27);
        case '\\':
        case '|': return byte_key(28);
        case ']':
        case '}': return byte_key(29);
        case '6':
        case '^': return byte_key(30);
        case '-':
        case '_': return byte_key(31);
        default: break;
    }
    // Control bytes that X has already made pass unchanged. Ctrl with any other printable
    // character gives nothing.
    if (ch < 32) return byte_key(ch);
    return none();
}

// A character above 127 comes from X as Latin-1; the queue holds code page 437.
KeyAction latin1_char(unsigned char ch) {
    // Searches bytes 128..255 for the code-page-437 byte whose Unicode value equals the Latin-1
    // code, since Latin-1 codes are Unicode code points. For example, 'é' (0xE9) becomes 0x82. The
    // first match is taken, and a character that code page 437 lacks gives nothing.
    for (int b = 128; b < 256; ++b)
        if (cp437_unicode(static_cast<unsigned char>(b)) == static_cast<char32_t>(ch))
            return byte_key(b);
    return none();
}

// One row per cursor-block key. There is no Shift column, so Shift with these keys gives the plain
// code.
struct CursorKey {
    int glut_key, plain, ctrl, alt;
};
constexpr CursorKey kCursorKeys[] = {
    {glut::Home, pc::Home, pc::CtrlHome, pc::AltHome},
    {glut::Up, pc::Up, pc::CtrlUp, pc::AltUp},
    {glut::PageUp, pc::PgUp, pc::CtrlPgUp, pc::AltPgUp},
    {glut::Left, pc::Left, pc::CtrlLeft, pc::AltLeft},
    {glut::Right, pc::Right, pc::CtrlRight, pc::AltRight},
    {glut::End, pc::End, pc::CtrlEnd, pc::AltEnd},
    {glut::Down, pc::Down, pc::CtrlDown, pc::AltDown},
    {glut::PageDown, pc::PgDn, pc::CtrlPgDn, pc::AltPgDn},
    {glut::Insert, pc::Ins, pc::CtrlIns, pc::AltIns},
    {glut::Delete, pc::Del, pc::CtrlDel, pc::AltDel},
};

}  // namespace

// X's state bits are Shift at bit 0, Control at bit 2 and Mod1 at bit 3. Lock (bit 1) is skipped,
// so state 0x7 gives Shift and Ctrl only.
Modifiers modifiers_from_x_state(unsigned state) {
    constexpr unsigned kShift = 1u << 0, kControl = 1u << 2, kMod1 = 1u << 3;
    return {(state & kShift) != 0, (state & kControl) != 0, (state & kMod1) != 0};
}

Modifiers modifiers_from_glut(int glut_bits) {
    return {(glut_bits & 1) != 0, (glut_bits & 2) != 0, (glut_bits & 4) != 0};
}

// Alt wins over Ctrl, so Ctrl+Alt+key goes through alt_char. Shift matters only for Tab, because X
// has already applied it to the character.
KeyAction translate_char(unsigned char ch, Modifiers m) {
    if (m.alt) return alt_char(ch);
    if (m.ctrl) return ctrl_char(ch);
    // Without this, Delete's 127 would be queued as a raw byte.
    if (ch == 127) return extended(pc::Del);  // the main block's Delete
    if (ch == '\t' && m.shift) return extended(pc::ShiftTab);
    // A zero byte without Ctrl queues nothing.
    if (ch == 0) return none();
    if (ch >= 128) return latin1_char(ch);
    return byte_key(ch);
}

KeyAction translate_special(int glut_key, Modifiers m) {
    // F1..F10 are an index 0..9 added to each modifier's base code; Ctrl+F3, for example, gives i
    // = 2 and pc::CtrlF1 + 2.
    if (glut_key >= glut::F1 && glut_key <= glut::F1 + 9) {
        const int i = glut_key - glut::F1;
        if (m.alt) return extended(pc::AltF1 + i);
        if (m.ctrl) return extended(pc::CtrlF1 + i);
        if (m.shift) return extended(pc::ShiftF1 + i);
        return extended(pc::F1 + i);
    }
    // F11 and F12 have separate pc codes, and no Shift variant.
    if (glut_key == glut::F1 + 10 || glut_key == glut::F12) {
        const bool f11 = glut_key == glut::F1 + 10;
        if (m.alt) return extended(f11 ? pc::AltF11 : pc::AltF12);
        if (m.ctrl) return extended(f11 ? pc::CtrlF11 : pc::CtrlF12);
        return extended(f11 ? pc::F11 : pc::F12);  // Shift+F11/F12 are F11/F12
    }
    for (const CursorKey& k : kCursorKeys) {
        if (k.glut_key != glut_key) continue;
        if (m.alt) return extended(k.alt);
        if (m.ctrl) return extended(k.ctrl);
        return extended(k.plain);
    }
    // Begin is the keypad's middle key when it reports a cursor key.
    if (glut_key == glut::Begin) return extended(pc::Center);
    // NumLock and the modifier keys themselves give no key.
    return none();
}

}  // namespace con::window
