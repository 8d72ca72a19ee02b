// The key-script language: key names and the parser.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

#include "console/cp437.h"
#include "console/headless/headless.h"

namespace con::headless {

namespace {

// The longest {WAIT} or {UNTIL}, about three years: the virtual clock and the real-time
// waits hold any time up to it.
constexpr double kMostSeconds = 1e8;

// ASCII-only uppercasing: names and commands are matched in any case, so "wait", "Wait" and "WAIT"
// are the same command.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

KeyString byte_key(int b) { return KeyString(1, static_cast<char>(b)); }

// The keys that have a name, with their plain, Shift, Ctrl and Alt forms (empty: no key).
struct NamedKey {
    // An empty form means that combination gives no key, and key_from_name then reports the name
    // as unknown.
    KeyString plain, shift, ctrl, alt;
};

// Built once on first use and shared by every lookup afterwards.
const std::map<std::string, NamedKey>& named_keys() {
    static const std::map<std::string, NamedKey> keys = [] {
        std::map<std::string, NamedKey> m;
        auto ext = [](int c) { return ext_key(c); };
        // F1 to F10 are the runs F1 + i, ShiftF1 + i and so on; for example i = 2 gives "F3" with
        // F1 + 2.
        for (int i = 0; i < 10; ++i) {
            m["F" + std::to_string(i + 1)] = {ext(pc::F1 + i), ext(pc::ShiftF1 + i),
                                              ext(pc::CtrlF1 + i), ext(pc::AltF1 + i)};
        }
        // F11 and F12 are set from their own codes, not from the F1 + i runs.
        m["F11"] = {ext(pc::F11), ext(pc::ShiftF11), ext(pc::CtrlF11), ext(pc::AltF11)};
        m["F12"] = {ext(pc::F12), ext(pc::ShiftF12), ext(pc::CtrlF12), ext(pc::AltF12)};
        auto cursor = [&](const char* name, int plain, int ctrl, int alt) {
            // Shift does not change a cursor key: its Shift form is the plain code.
            m[name] = {ext(plain), ext(plain), ext(ctrl), ext(alt)};
        };
        cursor("HOME", pc::Home, pc::CtrlHome, pc::AltHome);
        cursor("UP", pc::Up, pc::CtrlUp, pc::AltUp);
        cursor("PGUP", pc::PgUp, pc::CtrlPgUp, pc::AltPgUp);
        cursor("LEFT", pc::Left, pc::CtrlLeft, pc::AltLeft);
        cursor("RIGHT", pc::Right, pc::CtrlRight, pc::AltRight);
        cursor("END", pc::End, pc::CtrlEnd, pc::AltEnd);
        cursor("DOWN", pc::Down, pc::CtrlDown, pc::AltDown);
        cursor("PGDN", pc::PgDn, pc::CtrlPgDn, pc::AltPgDn);
        cursor("INS", pc::Ins, pc::CtrlIns, pc::AltIns);
        cursor("DEL", pc::Del, pc::CtrlDel, pc::AltDel);
        // Alt with Tab or Enter gives no key; Ctrl+Esc and Alt+Esc neither.
        m["TAB"] = {byte_key(9), ext(pc::ShiftTab), ext(pc::CtrlTab), {}};
        // Ctrl+Backspace gives byte 127, while Shift+Backspace is the same byte 8 as a plain
        // Backspace.
        m["BS"] = {byte_key(8), byte_key(8), byte_key(127), ext(pc::AltBackspace)};
        // Ctrl+Enter gives byte 10, while Enter and Shift+Enter give 13.
        m["ENTER"] = {byte_key(13), byte_key(13), byte_key(10), {}};
        m["ESC"] = {byte_key(27), byte_key(27), {}, {}};
        return m;
    }();
    return keys;
}

// A single character after a prefix: "ALT+X", "CTRL+[", "SHIFT+A".
KeyString char_key(const std::string& prefix, char c) {
    // Case is folded first, so ALT+a and ALT+A give the same key, and SHIFT+a gives "A".
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (prefix == "ALT") {
        if (int code = pc::alt_letter(up)) return ext_key(code);
        if (int code = pc::alt_digit(up)) return ext_key(code);
        static const std::map<char, int> punct = {
            {'-', pc::AltMinus},        {'=', pc::AltEquals},     {'[', pc::AltLeftBracket},
            {']', pc::AltRightBracket}, {';', pc::AltSemicolon},  {'\'', pc::AltApostrophe},
            {'`', pc::AltGrave},        {'\\', pc::AltBackslash}, {',', pc::AltComma},
            {'.', pc::AltPeriod},       {'/', pc::AltSlash}};
        auto it = punct.find(up);
        return it == punct.end() ? KeyString{} : ext_key(it->second);
    }
    if (prefix == "CTRL") {
        // Ctrl with a letter gives its control byte: CTRL+A is 1, CTRL+Z is 26.
        if (up >= 'A' && up <= 'Z') return byte_key(up - 'A' + 1);
        static const std::map<char, int> ctrl = {
            {'[', 27}, {'\\', 28}, {']', 29}, {'6', 30}, {'-', 31}};
        // Ctrl+2 is the one Ctrl character that gives an extended code, not a byte.
        if (up == '2') return ext_key(pc::CtrlTwo);
        auto it = ctrl.find(up);
        return it == ctrl.end() ? KeyString{} : byte_key(it->second);
    }
    // Shift applies only to letters; SHIFT+1 or any other character gives no key.
    if (prefix == "SHIFT" && up >= 'A' && up <= 'Z') return byte_key(up);
    return {};
}

// Walks the script with one cursor pos_; command, until and ahead call each other and all report
// errors through fail with the position of the opening brace.
class Parser {
public:
    Parser(std::string_view s, std::string* error) : s_(s), error_(error) {}

    bool parse(std::vector<ScriptStep>& steps) {
        while (pos_ < s_.size()) {
            // "{{" is left to plain_key, which turns it into a literal "{".
            if (s_[pos_] == '{' && !at("{{")) {
                if (!command(steps)) return false;
                continue;
            }
            KeyString k;
            if (!plain_key(k)) return false;
            // A line end leaves k empty and adds no step.
            if (!k.empty()) steps.push_back(key_step(k));
        }
        return true;
    }

private:
    bool at(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }

    // Positions are counted from 1 in the message: a bad brace at the first character is reported
    // "at character 1". Always false, so callers can return it directly.
    bool fail(size_t where, const std::string& what) {
        if (error_) *error_ = what + " at character " + std::to_string(where + 1);
        return false;
    }

    static ScriptStep key_step(KeyString k) {
        ScriptStep st;
        st.kind = ScriptStep::Key;
        st.key = std::move(k);
        return st;
    }

    // One key of plain text at pos_: "{{" as "{", line ends skipped (k stays empty), a UTF-8
    // character as its code-page-437 byte, any other byte as it stands.
    bool plain_key(KeyString& k) {
        const unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (at("{{")) {
            pos_ += 2;
            k = "{";
            return true;
        }
        if (c == '\r' || c == '\n') {
            ++pos_;
            return true;
        }
        // Length from the UTF-8 lead byte: "é" (C3 A9) takes 2 bytes; a stray continuation byte or
        // one below 0xC0 takes 1, and a sequence cut off by the end of the script falls back to a
        // single byte typed as it stands.
        size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (pos_ + len > s_.size()) len = 1;
        std::string_view ch = s_.substr(pos_, len);
        pos_ += len;
        k = len == 1 ? KeyString(ch) : utf8_to_cp437(ch);
        return true;
    }

    void skip_blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }

    // A word up to a blank or "}".
    std::string word() {
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '\t' && s_[pos_] != '}') ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }

    // Blanks are allowed before the closing brace, so "{WAIT 2 }" parses.
    bool close(size_t open) {
        skip_blanks();
        if (pos_ >= s_.size() || s_[pos_] != '}') return fail(open, "missing \"}\"");
        ++pos_;
        return true;
    }

    // A number from 0 to `most`.
    std::optional<double> number(size_t open, const char* what, double most = kMostSeconds) {
        skip_blanks();
        std::string w = word();
        char* end = nullptr;
        double v = std::strtod(w.c_str(), &end);
        if (w.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > most) {
            fail(open, std::string("bad ") + what + " \"" + w + "\"");
            return std::nullopt;
        }
        return v;
    }

    bool command(std::vector<ScriptStep>& steps) {
        // The brace position is kept so every error in this command points at its "{".
        const size_t open = pos_++;
        skip_blanks();
        // The name keeps its case for key_from_name; only the command test uses the uppercased
        // copy.
        const std::string name = word();
        const std::string cmd = upper(name);
        ScriptStep st;
        if (cmd == "WAIT") {
            auto s = number(open, "number of seconds");
            if (!s) return false;
            st.kind = ScriptStep::Wait;
            st.seconds = *s;
        } else if (cmd == "SNAP") {
            st.kind = ScriptStep::Snap;
        } else if (cmd == "UNTIL") {
            if (!until(open, st)) return false;
        } else if (cmd == "AHEAD") {
            // ahead consumes its own closing brace, so close() is not called for it.
            return ahead(open, steps);
        } else if (cmd == "BYTE" || cmd == "CODE") {
            // The range check here only rejects negative and non-finite values; the exact range
            // and its message follow below.
            auto v = number(open, "key number", std::numeric_limits<double>::max());
            const bool byte = cmd == "BYTE";
            if (!v) return false;
            // 2.5 and 256 are rejected for both; 0 is rejected only for {BYTE}, so {CODE 0} is
            // accepted.
            if (*v != std::floor(*v) || *v > 255 || (byte && *v < 1))
                return fail(open, std::string("{") + cmd + "} needs a whole number " +
                                      (byte ? "1 to 255" : "0 to 255"));
            st = key_step(byte ? byte_key(static_cast<int>(*v)) : ext_key(static_cast<int>(*v)));
        } else {
            KeyString k = key_from_name(name);
            if (k.empty()) return fail(open, "unknown key {" + name + "}");
            st = key_step(k);
        }
        if (!close(open)) return false;
        steps.push_back(std::move(st));
        return true;
    }

    bool until(size_t open, ScriptStep& st) {
        skip_blanks();
        // The text runs to the next double quote with no escape, so it cannot itself contain a
        // quote.
        if (pos_ >= s_.size() || s_[pos_] != '"') return fail(open, "{UNTIL} needs a quoted text");
        size_t end = s_.find('"', pos_ + 1);
        if (end == std::string_view::npos) return fail(open, "unterminated text in {UNTIL}");
        st.kind = ScriptStep::Until;
        st.text = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
        auto s = number(open, "number of seconds");
        if (!s) return false;
        st.seconds = *s;
        return true;
    }

    // {AHEAD text}: the keys of text (plain text and key names) up to the closing brace.
    bool ahead(size_t open, std::vector<ScriptStep>& steps) {
        // Only one space after the word is skipped; any further blanks are typed as keys, so
        // "{AHEAD  x}" queues a space and then "x".
        if (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
        ScriptStep st;
        st.kind = ScriptStep::Ahead;
        while (true) {
            if (pos_ >= s_.size()) return fail(open, "missing \"}\"");
            if (s_[pos_] == '}') break;
            // Nested commands go through command() into a scratch list; only a single Key step is
            // kept, so {WAIT}, {SNAP}, {UNTIL} or another {AHEAD} inside is an error.
            if (s_[pos_] == '{' && !at("{{")) {
                std::vector<ScriptStep> inner;
                const size_t at_brace = pos_;
                if (!command(inner)) return false;
                if (inner.size() != 1 || inner[0].kind != ScriptStep::Key)
                    return fail(at_brace, "only keys can stand in {AHEAD}");
                st.ahead.push_back(inner[0].key);
                continue;
            }
            KeyString k;
            // Line ends inside {AHEAD} are skipped here just as in plain text.
            plain_key(k);
            if (!k.empty()) st.ahead.push_back(k);
        }
        ++pos_;
        steps.push_back(std::move(st));
        return true;
    }

    std::string_view s_;
    std::string* error_;
    size_t pos_ = 0;
};

}  // namespace

// A prefix counts only when something follows it, so "ALT+" alone is looked up as a whole name and
// is unknown. Example: "ctrl+left" gives prefix "CTRL" and name "LEFT", so the Ctrl form of LEFT.
KeyString key_from_name(std::string_view name) {
    std::string n = upper(name);
    std::string prefix;
    for (const char* p : {"ALT+", "CTRL+", "SHIFT+"}) {
        std::string_view pv(p);
        if (n.size() > pv.size() && std::string_view(n).substr(0, pv.size()) == pv) {
            // The prefix is stored without its "+": "CTRL+" becomes "CTRL".
            prefix = n.substr(0, pv.size() - 1);
            n = n.substr(pv.size());
            break;
        }
    }
    auto it = named_keys().find(n);
    if (it != named_keys().end()) {
        const NamedKey& k = it->second;
        if (prefix.empty()) return k.plain;
        if (prefix == "SHIFT") return k.shift;
        if (prefix == "CTRL") return k.ctrl;
        // Any prefix left here is ALT.
        return k.alt;
    }
    // A single character after a prefix keeps its own case only for the lookup above.
    if (!prefix.empty() && n.size() == 1) {
        // The last character of the name as given, for example "x" from "Alt+x".
        std::string_view orig = name.substr(name.size() - 1);
        return char_key(prefix, orig[0]);
    }
    return {};
}

// The caller's steps are replaced only when the whole script parses; after an error they are left
// as they were.
bool parse_script(std::string_view script, std::vector<ScriptStep>& steps, std::string* error) {
    std::vector<ScriptStep> out;
    Parser p(script, error);
    if (!p.parse(out)) return false;
    steps = std::move(out);
    return true;
}

}  // namespace con::headless
